#include "engines/CMem3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/LineProgress.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "regex/TRegExp.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

class RecordingProgress : public LineProgress {
 public:
  bool BeginLine(std::uint32_t length, std::int32_t line_number, std::uint32_t entry_count,
                 bool positions) override {
    EXPECT_FALSE(positions);
    events.push_back("line " + std::to_string(line_number) + " of " + std::to_string(entry_count));
    return length > longerThan;
  }
  bool ShowEntry(std::uint32_t index) override {
    events.push_back("entry " + std::to_string(index));
    return ++shown != abortAt;
  }
  bool ShowPosition(std::uint64_t) override {
    ADD_FAILURE() << "mode 3 shows entries, not positions";
    return true;
  }
  void EndLine(std::uint32_t entry_count) override {
    events.push_back("end " + std::to_string(entry_count));
  }

  std::uint32_t longerThan = 3;
  std::size_t abortAt = 0;  // abort at this ShowEntry call (1-based); 0: never
  std::size_t shown = 0;
  std::vector<std::string> events;
};

class CMem3Test : public testing::Test {
 protected:
  CMem3Test() {
    ini_.InLineEnd = LF;
    ini_.DictLineEnd = LF;
    ini_.DictPath = dir_ / "dict.txt";
    ini_.CountList = true;
    reg_exp_.SetGlobal(true);
  }

  // Every line of in.txt to the engine, as the file pass does in mode 3 without comment
  // markers.
  bool Run(const std::string& input) {
    WriteBytes(dir_ / "in.txt", input);
    if (!in_.Open(dir_ / "in.txt") || !out_.Open(dir_ / "out.txt")) return false;
    bool ok = true;
    for (;;) {
      if (!in_.ReadLine(ini_.InLineEnd)) {
        ok = false;
        break;
      }
      if (in_.AtEnd) break;
      if (!engine_.ReplaceLine()) {
        ok = false;
        break;
      }
    }
    out_.FlushAndClose();
    in_.Close();
    return ok;
  }

  std::vector<std::uint32_t> Counts() const {
    std::vector<std::uint32_t> counts;
    for (std::uint32_t i = 0; i < engine_.WIndex->RecordCount; ++i) {
      counts.push_back(engine_.WIndex->Entries()[i].Count);
    }
    return counts;
  }

  TempDir dir_;
  FakeUi ui_;
  CMsg msg_{&ui_};
  CIni ini_{&msg_};
  CFileIn in_{FileSystem::Default(), &ini_, &msg_};
  CFileIn dict_{FileSystem::Default(), &ini_, &msg_};
  CFileOut out_{FileSystem::Default(), &ini_, &msg_};
  TRegExp reg_exp_;
  RecordingProgress progress_;
  CMem3 engine_{in_, dict_, out_, reg_exp_, ini_, &msg_, &progress_};
};

TEST_F(CMem3Test, LongLinesShowEachEntryAndCanBeAborted) {
  WriteBytes(ini_.DictPath, "a A\nb B\nc C\n");
  ASSERT_TRUE(engine_.LoadDictionary());

  // Line 1 is short: the engine only asks. Line 2 is long: every entry is shown, then
  // the number of entries.
  ASSERT_TRUE(Run("abc\nabcd\n"));
  EXPECT_EQ(progress_.events, (std::vector<std::string>{"line 1 of 3", "line 2 of 3", "entry 0",
                                                        "entry 1", "entry 2", "end 3"}));
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "ABC\nABCd\n");
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{2, 2, 2}));

  // An abort before the second entry: the line is not written, the first entry's count
  // stays raised, no message.
  progress_.events.clear();
  progress_.shown = 0;
  progress_.abortAt = 2;
  EXPECT_FALSE(Run("abcd\nabcd\n"));
  EXPECT_EQ(progress_.events,
            (std::vector<std::string>{"line 1 of 3", "entry 0", "entry 1", "end 3"}));
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "");
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{3, 2, 2}));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CMem3Test, FailureKeepsEarlierCountsAndWrittenLines) {
  WriteBytes(ini_.DictPath, "a A\n[ X\n");
  ASSERT_TRUE(engine_.LoadDictionary());  // the bad pattern is not tried at load time
  progress_.longerThan = 100;
  EXPECT_FALSE(Run("b\na\nc\n"));
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "");  // line 1 already meets the bad pattern
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(ui_.Texts(),
            (std::vector<std::string>{"[VBScript] Testでパターン [ が処理できません"}));

  // With the first entry first on a matching line, its count survives the failure.
  ui_.boxes.clear();
  EXPECT_FALSE(Run("a\n"));
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(ui_.boxes.size(), 1u);
}

TEST_F(CMem3Test, SeveralDictionariesKeepTheirEntriesApart) {
  WriteBytes(dir_ / "one.txt", "// comment\na 1\nb 2\n");
  WriteBytes(dir_ / "two.txt", "\x8A\xBF\x8E\x9A x\nc 3\n");  // 漢字
  DictList files = {{dir_ / "one.txt", 99}, {dir_ / "two.txt", 99}};
  ini_.NoZeroDictOut = true;
  ASSERT_TRUE(engine_.LoadDictionaries(files));
  EXPECT_EQ(files[0].FirstEntry, 0u);
  EXPECT_EQ(files[1].FirstEntry, 2u);

  ASSERT_TRUE(Run("a\nac\n\x8A\xBF\x8E\x9A\n"));
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), "1\n13\nx\n");
  ASSERT_TRUE(engine_.WriteCountList(&files));
  EXPECT_EQ(ReadBytes(dir_ / "one.cnt"), "a 2\nb 0\n");
  EXPECT_EQ(ReadBytes(dir_ / "one.new"), "a 1\n");
  EXPECT_EQ(ReadBytes(dir_ / "two.cnt"), "\x8A\xBF\x8E\x9A 1\nc 1\n");
  EXPECT_EQ(ReadBytes(dir_ / "two.new"), "\x8A\xBF\x8E\x9A x\nc 3\n");
  EXPECT_TRUE(ui_.boxes.empty());
}

}  // namespace
