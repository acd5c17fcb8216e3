// The run's dictionaries as files: which file is opened in which role, where each one's
// entries begin, the reader's own messages and questions, and the reader closed after
// every outcome. The engine is a stand-in that reads the lines it is handed.
#include "app/DictionaryFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/GrowthQuestion.h"
#include "engines/Engine.h"
#include "fileio/CFileIn.h"
#include "fileio/LineSink.h"
#include "fileio/LineSource.h"
#include "platform/Charset.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

// Takes every non-empty line as an entry; fails (with a message) on the load numbered
// fail_at (1-based).
class ReadingEngine : public Engine {
 public:
  // One call to LoadDictionary as the engine saw it: the reader's name, the size it was given, and
  // the role.
  struct Load {
    std::string name;
    std::uint64_t size;
    DictionaryRole role;
  };

  explicit ReadingEngine(CMsg& msg) : msg_(msg) {}

  // The call is recorded before any failure, so loads.size() counts attempts, including the
  // refused one. fail_at 0 never matches, because size is at least 1 after the push. A false
  // ReadLine is a read failure and passes through, and Ended marks the end of the file.
  bool LoadDictionary(LineSource& dictionary, std::uint64_t size, DictionaryRole role) override {
    loads.push_back({dictionary.Name(), size, role});
    if (loads.size() == fail_at) {
      msg_.Report(MsgKind::Error, "refused");
      return false;
    }
    for (;;) {
      if (!dictionary.ReadLine(CRLF)) return false;
      if (dictionary.Ended()) return true;
      if (!dictionary.Line().empty()) ++entries;
    }
  }
  // Counts calls, so the tests can show it runs once after the last dictionary and never after a
  // failure.
  bool FinishDictionaries() override {
    ++finishes;
    return true;
  }
  std::uint32_t LoadedEntries() const override { return entries; }
  void SetLineEnds(LineEnd, LineEnd) override {}
  bool TakesEmptyLines() const override { return false; }
  bool ReplaceLine(std::string_view, const LineContext&, LineSink&) override { return false; }
  std::uint32_t CountedEntries() const override { return entries; }
  CountListEntry CountedEntry(std::uint32_t) override { return {}; }

  std::vector<Load> loads;
  std::uint32_t entries = 0;
  int finishes = 0;
  std::size_t fail_at = 0;

 private:
  CMsg& msg_;
};

// One reader with a buffer option of 4 and the growth question is shared by every load. IsOpen
// checks therefore show that it was closed after each outcome.
class DictionaryFilesTest : public testing::Test {
 protected:
  TempDir dir_;
  FakeUi ui_;
  CMsg msg_{&ui_};
  CIni ini_{&msg_};
  GrowthQuestion growth_{&msg_, Charset::Cp932()};
  CFileIn reader_{FileSystem::Default(Charset::Cp932()), BufferOptions{4, &growth_}, &msg_};
  ReadingEngine engine_{msg_};
};

// With no list the settings' DictPath is loaded in the kOnly role, and its size is the file's 10
// bytes.
TEST_F(DictionaryFilesTest, SingleRunReadsTheSettingsDictionaryAlone) {
  ini_.DictPath = dir_ / "dict.txt";
  WriteBytes(ini_.DictPath, "a b\r\nc d\r\n");
  DictionaryFiles files(ini_, reader_, nullptr);
  ASSERT_TRUE(files.LoadInto(engine_));
  ASSERT_EQ(1u, engine_.loads.size());
  EXPECT_EQ(ini_.DictPath, engine_.loads[0].name);
  EXPECT_EQ(10u, engine_.loads[0].size);
  EXPECT_EQ(DictionaryRole::kOnly, engine_.loads[0].role);
  EXPECT_EQ(2u, engine_.entries);
  EXPECT_EQ(1, engine_.finishes);
  EXPECT_EQ(ini_.DictPath, files.LastOpened());
  EXPECT_FALSE(reader_.IsOpen());
}

// Each FirstEntry starts as 9 and is overwritten with the engine's loaded entries before that file
// is read. d1 gives 0, and since the empty d2 adds none, both d2 and d3 give 2.
TEST_F(DictionaryFilesTest, ListRecordsWhereEachDictionaryBegins) {
  WriteBytes(dir_ / "d1.txt", "a b\r\nc d\r\n");               // 10 bytes, 2 entries
  WriteBytes(dir_ / "d2.txt", "");                             // no entries
  WriteBytes(dir_ / "d3.txt", "e f\r\ng h\r\ni j k l m\r\n");  // 21 bytes
  DictList list = {{dir_ / "d1.txt", 9}, {dir_ / "d2.txt", 9}, {dir_ / "d3.txt", 9}};
  DictionaryFiles files(ini_, reader_, &list);
  ASSERT_TRUE(files.LoadInto(engine_));
  EXPECT_EQ(0u, list[0].FirstEntry);
  EXPECT_EQ(2u, list[1].FirstEntry);
  EXPECT_EQ(2u, list[2].FirstEntry);
  ASSERT_EQ(3u, engine_.loads.size());
  EXPECT_EQ(DictionaryRole::kFirstOfList, engine_.loads[0].role);
  EXPECT_EQ(DictionaryRole::kLaterOfList, engine_.loads[1].role);
  EXPECT_EQ(DictionaryRole::kLaterOfList, engine_.loads[2].role);
  EXPECT_EQ(21u, engine_.loads[2].size);
  EXPECT_EQ(1, engine_.finishes);  // once, after the last
  EXPECT_EQ(dir_ / "d3.txt", files.LastOpened());
  EXPECT_FALSE(reader_.IsOpen());
}

TEST_F(DictionaryFilesTest, FirstFailureStopsTheLoadAndClosesTheReader) {
  WriteBytes(dir_ / "d1.txt", "a b\r\n");
  WriteBytes(dir_ / "d3.txt", "e f\r\n");
  struct Row {
    const char* name;
    std::size_t fail_at;
    std::string missing;  // a dictionary that does not exist
    std::vector<std::string> messages;
    std::size_t loads;
  };
  const Row rows[] = {
      {"the engine refuses the second", 2, "", {"refused"}, 2},
      {"the second is missing", 0, "d2.txt", {dir_ / "d2.txt" + " が開けません"}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReadingEngine engine(msg_);
    engine.fail_at = row.fail_at;
    ui_.boxes.clear();
    // Rows share dir_: the first writes d2.txt and the second removes it, so the missing file
    // fails at open and the engine sees only d1 (one load).
    if (row.missing.empty()) WriteBytes(dir_ / "d2.txt", "c d\r\n");
    if (!row.missing.empty()) std::remove((dir_ / row.missing).c_str());
    DictList list = {{dir_ / "d1.txt", 0}, {dir_ / "d2.txt", 0}, {dir_ / "d3.txt", 7}};
    EXPECT_FALSE(DictionaryFiles(ini_, reader_, &list).LoadInto(engine));
    EXPECT_EQ(row.messages, ui_.Texts());
    EXPECT_EQ(row.loads, engine.loads.size());
    EXPECT_EQ(7u, list[2].FirstEntry);  // never reached
    EXPECT_EQ(0, engine.finishes);
    EXPECT_FALSE(reader_.IsOpen());
  }
}

// A 1502-byte line exceeds the reader's buffer, so the reader asks whether to grow it. "No" fails
// the load with no entries and no finish. engine_ still holds 0 entries, so the later "Yes" run
// shows that the grown buffer reads the line as one entry.
TEST_F(DictionaryFilesTest, OverLongLineAsksTheReadersQuestionAndNoEndsTheLoad) {
  CFileIn reader(FileSystem::Default(Charset::Cp932()), BufferOptions{1, &growth_},
                 &msg_);  // INBUF=1
  ini_.DictPath = dir_ / "dict.txt";
  WriteBytes(ini_.DictPath, "x " + std::string(1500, 'y'));
  ui_.answers = {kAnswerNo};
  EXPECT_FALSE(DictionaryFiles(ini_, reader, nullptr).LoadInto(engine_));
  ASSERT_EQ(1u, ui_.boxes.size());
  EXPECT_TRUE(ui_.boxes[0].question);
  EXPECT_EQ(0u, engine_.entries);
  EXPECT_EQ(0, engine_.finishes);
  EXPECT_FALSE(reader.IsOpen());

  ui_.boxes.clear();
  ui_.answers = {kAnswerYes};
  ASSERT_TRUE(DictionaryFiles(ini_, reader, nullptr).LoadInto(engine_));
  EXPECT_EQ(1u, engine_.entries);
}

}  // namespace
