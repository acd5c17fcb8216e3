// The file pass on its own, with a scripted front-end and a stand-in engine: progress,
// buffer growth, aborts, the first pass's dictionaries, and the in-place cases that need a
// hand inside the run (a file that appears or vanishes). The everyday runs are covered end
// to end by e2e/FilePass_test.cpp.
#include "app/FilePass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DictionaryFiles.h"
#include "app/ProgressRule.h"
#include "engines/Engine.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Cp932.h"
#include "platform/SystemInfo.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

const char kExchangeError[] =
    "ファイルの後処理に失敗しました\n"
    "一時ファイル（_tmpxxx.txt/_orgxxx.txt）が残っている可能性があります";

// Stands in for the run's engine: each line's "a" becomes "b", written with the line end of
// IN_LF unless the line ended the file without one. Loading a dictionary fails with a
// message when told to.
class FakeEngine : public Engine {
 public:
  FakeEngine(const CIni& ini, CMsg& msg) : ini_(ini), msg_(msg) {}

  bool LoadDictionary(LineSource&, std::uint64_t, DictionaryRole) override {
    ++loads;
    if (!loadFails) return true;
    msg_.Report(MsgKind::Error, "dictionary refused");
    return false;
  }
  bool FinishDictionaries() override { return true; }
  std::optional<std::uint32_t> LoadedEntries() const override { return std::nullopt; }
  bool ReplaceLine(const LineSource& in, LineSink& out) override {
    grew.push_back(in.BufferGrew());
    if (onLine) onLine(grew.size());
    std::string line(in.Line());
    for (char& c : line) {
      if (c == 'a') c = 'b';
    }
    if (!out.Write(line.data(), line.size())) return false;
    if (in.LineUnterminated()) {
      out.EndLine();
      return true;
    }
    return out.WriteLineEnd(ini_.InLineEnd);
  }
  std::uint32_t CountedEntries() const override { return 0; }
  CountListEntry CountedEntry(std::uint32_t) override { return {}; }

  int loads = 0;
  bool loadFails = false;
  std::vector<bool> grew;  // per replaced line
  std::function<void(std::size_t line)> onLine;

 private:
  const CIni& ini_;
  CMsg& msg_;
};

class FilePassUnitTest : public testing::Test {
 protected:
  FilePassUnitTest()
      : msg_(&ui_),
        ini_(&msg_),
        in_(&ini_, &msg_),
        dict_(&ini_, &msg_),
        out_(&ini_, &msg_),
        progress_(ui_, ini_),
        engine_(ini_, msg_),
        dictionaries_(ini_, dict_, nullptr),
        pass_(ini_, in_, out_, msg_, progress_, engine_, dictionaries_) {
    ini_.ShowCount = false;
    ini_.DictPath = dir_ / "dict.txt";
    WriteBytes(ini_.DictPath, "a b\r\n");
    files_.InPath = dir_ / "in.txt";
    files_.OutPath = dir_ / "out.txt";
  }

  void InPlace(bool keep_backup) {
    files_.OutPath = files_.InPath;
    files_.InPlace = true;
    files_.KeepBackup = keep_backup;
  }
  std::string Temporary() const { return dir_ / ("_tmp" + Pid() + ".txt"); }
  std::string MovedAway() const { return dir_ / ("_org" + Pid() + ".txt"); }
  static std::string Pid() { return std::to_string(sysinfo::ProcessId()); }
  // Every pump lets the toolkit run (the pass asks at most every few milliseconds).
  // Every reading of the pass's clock finds the pump interval passed, so each time the
  // clock is read the front-end gets its turn.
  void PumpWheneverTheClockIsRead() {
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    progress_.SetClock([now] { return *now += ProgressRule::kLinePumpInterval; });
    ui_.onPump = [this] {
      if (on_pump_) on_pump_();
    };
  }

  TempDir dir_;
  FakeUi ui_;
  CMsg msg_;
  CIni ini_;
  CFileIn in_;
  CFileIn dict_;
  CFileOut out_;
  ProgressRule progress_;
  FakeEngine engine_;
  DictionaryFiles dictionaries_;
  FilePass pass_;
  PassFiles files_;
  std::function<void()> on_pump_;
};

TEST(FilePassNamesTest, InPlaceFilesGoToTheInputsFolder) {
  const std::string pid = std::to_string(sysinfo::ProcessId());
  EXPECT_EQ("/d/sub/", FilePass::InFolderOf("/d/sub/a.txt"));
  EXPECT_EQ("/d/sub/_tmp" + pid + ".txt", FilePass::TempOutputName("/d/sub/a.txt"));
  EXPECT_EQ("/", FilePass::InFolderOf("/a.txt"));
  EXPECT_EQ("/_tmp" + pid + ".txt", FilePass::TempOutputName("/a.txt"));
}

TEST_F(FilePassUnitTest, ProgressCaptionAndBarFollowTheLines) {
  std::string input;
  for (int i = 0; i < 10; ++i) input += "0123456789\r\n";
  WriteBytes(files_.InPath, input);
  ASSERT_TRUE(pass_.Run(files_));
  EXPECT_EQ("[Xamo M1] in.txtを置換中...", ui_.progress.caption);
  EXPECT_EQ(120u, ui_.progress.barMaximum);
  EXPECT_EQ(100u, ui_.progress.barPosition);  // line ends are not counted
  EXPECT_TRUE(ui_.progress.visible);

  ui_.progress = FakeProgressView();
  ini_.ShowProgress = false;
  ASSERT_TRUE(pass_.Run(files_));
  EXPECT_EQ("", ui_.progress.caption);
  EXPECT_EQ(0, ui_.progress.showCount);
}

TEST_F(FilePassUnitTest, OutputFollowsAGrowingInputBuffer) {
  ini_.InBufKB = 1;
  ini_.OutBufKB = 1;
  const std::string line = std::string(1500, 'a') + "x";
  WriteBytes(files_.InPath, "a\r\n" + line + "\r\n" + line + "\r\n");
  ui_.answers = {kAnswerYes};
  ASSERT_TRUE(pass_.Run(files_));
  // Only the reader's question: the writer kept pace.
  ASSERT_EQ(1u, ui_.boxes.size());
  EXPECT_EQ("【入力】" + files_.InPath +
                " の\n2行目の長さが現在のバッファの大きさ(1K)を超えました\n"
                "もう1Kバッファを増やして処理を続けますか？\n"
                "「いいえ」を選択するとここで処理を中止します",
            ui_.boxes[0].text);
  EXPECT_EQ((std::vector<bool>{false, true, false}), engine_.grew);
  const std::string replaced = std::string(1500, 'b') + "x";
  EXPECT_EQ("b\r\n" + replaced + "\r\n" + replaced + "\r\n", ReadBytes(files_.OutPath));
}

TEST_F(FilePassUnitTest, AbortEndsThePassAtTheNextLine) {
  static_assert(ProgressRule::kClockEveryLines == 16, "the file below is sized for it");
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "a\r\n";
  WriteBytes(files_.InPath, lines);
  PumpWheneverTheClockIsRead();
  int pumps = 0;
  on_pump_ = [&] {
    // Pumps: showing the window, before the output is opened, then after every 16 lines.
    if (++pumps == 3) progress_.Button1Click();  // after the 16th line was read
  };
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_FALSE(ui_.progress.visible);  // hidden at once
  std::string kept;                    // separate output keeps the lines before
  for (int i = 0; i < 15; ++i) kept += "b\r\n";
  EXPECT_EQ(kept, ReadBytes(files_.OutPath));
  EXPECT_EQ(std::vector<bool>(15, false), engine_.grew);  // the 16th line was never replaced

  SCOPED_TRACE("in place");
  FilePass again(ini_, in_, out_, msg_, progress_, engine_, dictionaries_);
  InPlace(true);
  EXPECT_FALSE(again.Run(files_));  // the request is never withdrawn
  EXPECT_EQ(lines, ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(Temporary()));
  EXPECT_FALSE(PathExists(MovedAway()));
}

// The abort button pressed while an engine works on a line (an engine lets the front-end in
// on long lines) ends the pass before the next line, whenever the clock is next read.
TEST_F(FilePassUnitTest, AbortDuringALineEndsThePassBeforeTheNextLine) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "a\r\n";
  WriteBytes(files_.InPath, lines);
  progress_.SetClock([] { return std::chrono::steady_clock::time_point{}; });  // never pumps
  engine_.onLine = [&](std::size_t line) {
    if (line == 2) progress_.Button1Click();
  };
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_EQ("b\r\nb\r\n", ReadBytes(files_.OutPath));
  EXPECT_EQ(2u, engine_.grew.size());
}

TEST_F(FilePassUnitTest, AbortBeforeTheOutputIsOpenedCreatesNothing) {
  WriteBytes(files_.InPath, "a\r\n");
  on_pump_ = nullptr;
  ui_.onPump = [&] { progress_.Button1Click(); };  // pressed while the dictionary loaded
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_FALSE(PathExists(files_.OutPath));
}

TEST_F(FilePassUnitTest, ExistingTemporaryNameIsNeverTouched) {
  WriteBytes(files_.InPath, "a\r\n");
  InPlace(true);
  WriteBytes(Temporary(), "someone else's");
  EXPECT_FALSE(pass_.Run(files_));
  ASSERT_EQ(1u, ui_.boxes.size());
  EXPECT_EQ(cp932::ToUtf8(Temporary()) + " が開けません", ui_.boxes[0].text);
  EXPECT_EQ("someone else's", ReadBytes(Temporary()));
  EXPECT_EQ("a\r\n", ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(MovedAway()));
}

TEST_F(FilePassUnitTest, TemporaryOutputThatCannotTakeTheInputsNameGivesTheInputItsNameBack) {
  std::string lines;  // enough for a pump between lines
  for (std::uint32_t i = 0; i < ProgressRule::kClockEveryLines + 2; ++i) lines += "a\r\n";
  WriteBytes(files_.InPath, lines);
  InPlace(true);
  PumpWheneverTheClockIsRead();
  // The temporary output vanishes while it is written (the writer keeps writing to it), so
  // the rename to the input's name fails after the input was moved away.
  on_pump_ = [&] {
    if (PathExists(Temporary())) std::remove(Temporary().c_str());
  };
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_EQ(std::vector<std::string>{kExchangeError}, ui_.Texts());
  EXPECT_EQ(lines, ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(MovedAway()));
}

TEST_F(FilePassUnitTest, InputNamedLikeItsBackupKeepsTheFormerContentUnderTheMovedAwayName) {
  files_.InPath = dir_ / "notes.bak";
  WriteBytes(files_.InPath, "a\r\n");
  InPlace(true);
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_EQ(std::vector<std::string>{kExchangeError}, ui_.Texts());
  EXPECT_EQ("b\r\n", ReadBytes(files_.InPath));
  EXPECT_EQ("a\r\n", ReadBytes(MovedAway()));
}

TEST_F(FilePassUnitTest, InPlaceWithAndWithoutBackup) {
  for (bool keep_backup : {true, false}) {
    SCOPED_TRACE(keep_backup ? "backup" : "no backup");
    WriteBytes(files_.InPath, "a\r\n");
    WriteBytes(dir_ / "in.bak", "older backup");
    WriteBytes(MovedAway(), "left over");
    InPlace(keep_backup);
    ASSERT_TRUE(pass_.Run(files_));
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ("b\r\n", ReadBytes(files_.InPath));
    EXPECT_EQ(keep_backup ? "a\r\n" : "older backup", ReadBytes(dir_ / "in.bak"));
    EXPECT_FALSE(PathExists(MovedAway()));
    EXPECT_FALSE(PathExists(Temporary()));
  }
}

TEST_F(FilePassUnitTest, RefusedFinalWriteFailsThePass) {
  WriteBytes(files_.InPath, "a\r\n");
  files_.OutPath = "/dev/full";
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_EQ(std::vector<std::string>{"/dev/full に書き出せません"}, ui_.Texts());
}

TEST_F(FilePassUnitTest, DictionariesAreLoadedByTheFirstPassOnly) {
  WriteBytes(files_.InPath, "a\r\n");
  ASSERT_TRUE(pass_.Run(files_));
  ASSERT_TRUE(pass_.Run(files_));
  EXPECT_EQ(1, engine_.loads);
}

TEST_F(FilePassUnitTest, FailedDictionaryLoadInPlaceLeavesNothing) {
  WriteBytes(files_.InPath, "a\r\n");
  engine_.loadFails = true;
  InPlace(true);
  EXPECT_FALSE(pass_.Run(files_));
  EXPECT_EQ(std::vector<std::string>{"dictionary refused"}, ui_.Texts());
  EXPECT_EQ("a\r\n", ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(Temporary()));
  EXPECT_TRUE(engine_.grew.empty());
}

}  // namespace
