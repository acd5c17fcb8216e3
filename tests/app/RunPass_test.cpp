// RunPass on its own, with a scripted front-end: progress, buffer growth, aborts, and the
// in-place cases that need a hand inside the run (a file that appears or vanishes). The
// everyday runs are covered end to end by e2e/FilePass_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/TXamoMain.h"
#include "engines/CMem.h"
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

class RunPassTest : public testing::Test {
 protected:
  RunPassTest() : form_(ui_, {}) {
    form_.Msg = std::make_unique<CMsg>(&ui_);
    form_.Ini = std::make_unique<CIni>(form_.Msg.get());
    CIni& ini = *form_.Ini;
    ini.InPath = dir_ / "in.txt";
    ini.DictPath = dir_ / "dict.txt";
    ini.OutPath = dir_ / "out.txt";
    ini.ShowCount = false;
    form_.InReader = std::make_unique<CFileIn>(form_.Ini.get(), form_.Msg.get());
    form_.DictReader = std::make_unique<CFileIn>(form_.Ini.get(), form_.Msg.get());
    form_.OutWriter = std::make_unique<CFileOut>(form_.Ini.get(), form_.Msg.get());
    form_.Engine1 = std::make_unique<CMem>(*form_.InReader, *form_.DictReader, *form_.OutWriter,
                                           ini, form_.Msg.get(), &form_);
    form_.FirstPass = true;
    WriteBytes(ini.DictPath, "a b\r\n");
  }

  CIni& Ini() { return *form_.Ini; }
  void InPlace(bool keep_backup) {
    Ini().OutPath = Ini().InPath;
    Ini().InPlace = true;
    Ini().KeepBackup = keep_backup;
    Ini().MakeTempOutputName();
  }
  std::string Pid() const { return std::to_string(sysinfo::ProcessId()); }
  // Every pump lets the toolkit run (the pass asks at most every few milliseconds).
  void PumpEveryTime() {
    ui_.onPump = [this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (on_pump_) on_pump_();
    };
  }

  TempDir dir_;
  FakeUi ui_;
  TXamoMain form_;
  std::function<void()> on_pump_;
};

TEST_F(RunPassTest, ProgressCaptionAndBarFollowTheLines) {
  std::string input;
  for (int i = 0; i < 10; ++i) input += "0123456789\r\n";
  WriteBytes(Ini().InPath, input);
  ASSERT_TRUE(form_.RunPass());
  EXPECT_EQ("[Xamo M1] in.txtを置換中...", ui_.progress.caption);
  EXPECT_EQ(120u, ui_.progress.barMaximum);
  EXPECT_EQ(100u, ui_.progress.barPosition);  // line ends are not counted
  EXPECT_TRUE(ui_.progress.visible);
  EXPECT_FALSE(form_.FirstPass);

  ui_.progress = FakeProgressView();
  Ini().ShowProgress = false;
  ASSERT_TRUE(form_.RunPass());
  EXPECT_EQ("", ui_.progress.caption);
  EXPECT_EQ(0, ui_.progress.showCount);
}

TEST_F(RunPassTest, OutputAndWorkFollowAGrowingInputBuffer) {
  Ini().InBufKB = 1;
  Ini().OutBufKB = 1;
  const std::string line = std::string(1500, 'a') + "x";
  WriteBytes(Ini().InPath, "a\r\n" + line + "\r\n" + line);
  ui_.answers = {kAnswerYes};
  ASSERT_TRUE(form_.RunPass());
  // Only the reader's question: the writer and the work block kept pace.
  ASSERT_EQ(1u, ui_.boxes.size());
  EXPECT_EQ("【入力】" + Ini().InPath +
                " の\n2行目の長さが現在のバッファの大きさ(1K)を超えました\n"
                "もう1Kバッファを増やして処理を続けますか？\n"
                "「いいえ」を選択するとここで処理を中止します",
            ui_.boxes[0].text);
  const std::string replaced = std::string(1500, 'b') + "x";
  EXPECT_EQ("b\r\n" + replaced + "\r\n" + replaced, ReadBytes(Ini().OutPath));
}

TEST_F(RunPassTest, AbortEndsThePassAtTheNextLine) {
  WriteBytes(Ini().InPath, "a\r\na\r\na\r\na\r\n");
  PumpEveryTime();
  int pumps = 0;
  on_pump_ = [&] {
    // Pumps: showing the window, before the output is opened, after each line read.
    if (++pumps == 4) form_.Button1Click();  // after the second line was read
  };
  EXPECT_FALSE(form_.RunPass());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ("b\r\n", ReadBytes(Ini().OutPath));  // separate output keeps the lines before

  SCOPED_TRACE("in place");
  form_.AbortRequested = false;
  InPlace(true);
  pumps = 0;
  EXPECT_FALSE(form_.RunPass());
  EXPECT_EQ("a\r\na\r\na\r\na\r\n", ReadBytes(Ini().InPath));
  EXPECT_FALSE(PathExists(Ini().OutPath));
  EXPECT_FALSE(PathExists(dir_ / ("_org" + Pid() + ".txt")));
}

TEST_F(RunPassTest, AbortBeforeTheOutputIsOpenedCreatesNothing) {
  WriteBytes(Ini().InPath, "a\r\n");
  form_.AbortRequested = true;  // pressed while the dictionary was loading
  EXPECT_FALSE(form_.RunPass());
  EXPECT_FALSE(PathExists(Ini().OutPath));
}

TEST_F(RunPassTest, ExistingTemporaryNameIsNeverTouched) {
  WriteBytes(Ini().InPath, "a\r\n");
  InPlace(true);
  WriteBytes(Ini().OutPath, "someone else's");
  EXPECT_FALSE(form_.RunPass());
  ASSERT_EQ(1u, ui_.boxes.size());
  EXPECT_EQ(cp932::ToUtf8(Ini().OutPath) + " が開けません", ui_.boxes[0].text);
  EXPECT_EQ("someone else's", ReadBytes(Ini().OutPath));
  EXPECT_EQ("a\r\n", ReadBytes(Ini().InPath));
  EXPECT_FALSE(PathExists(dir_ / ("_org" + Pid() + ".txt")));
}

TEST_F(RunPassTest, TemporaryOutputThatCannotTakeTheInputsNameGivesTheInputItsNameBack) {
  WriteBytes(Ini().InPath, "a\r\na\r\n");
  InPlace(true);
  PumpEveryTime();
  // The temporary output vanishes while it is written (the writer keeps writing to it), so
  // the rename to the input's name fails after the input was moved away.
  on_pump_ = [&] {
    if (PathExists(Ini().OutPath)) std::remove(Ini().OutPath.c_str());
  };
  EXPECT_FALSE(form_.RunPass());
  EXPECT_EQ(std::vector<std::string>{kExchangeError}, ui_.Texts());
  EXPECT_EQ("a\r\na\r\n", ReadBytes(Ini().InPath));
  EXPECT_FALSE(PathExists(dir_ / ("_org" + Pid() + ".txt")));
}

TEST_F(RunPassTest, InputNamedLikeItsBackupKeepsTheFormerContentUnderTheMovedAwayName) {
  Ini().InPath = dir_ / "notes.bak";
  WriteBytes(Ini().InPath, "a\r\n");
  InPlace(true);
  EXPECT_FALSE(form_.RunPass());
  EXPECT_EQ(std::vector<std::string>{kExchangeError}, ui_.Texts());
  EXPECT_EQ("b\r\n", ReadBytes(Ini().InPath));
  EXPECT_EQ("a\r\n", ReadBytes(dir_ / ("_org" + Pid() + ".txt")));
}

TEST_F(RunPassTest, OldMovedAwayFileIsReplacedAndNoTemporaryFileRemains) {
  WriteBytes(Ini().InPath, "a\r\n");
  WriteBytes(dir_ / ("_org" + Pid() + ".txt"), "left over");
  InPlace(false);
  ASSERT_TRUE(form_.RunPass());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ("b\r\n", ReadBytes(Ini().InPath));
  EXPECT_FALSE(PathExists(dir_ / ("_org" + Pid() + ".txt")));
  EXPECT_FALSE(PathExists(Ini().OutPath));
  EXPECT_FALSE(PathExists(dir_ / "in.bak"));
}

TEST_F(RunPassTest, RefusedFinalWriteFailsThePass) {
  WriteBytes(Ini().InPath, "a\r\n");
  Ini().OutPath = "/dev/full";
  EXPECT_FALSE(form_.RunPass());
  EXPECT_EQ(std::vector<std::string>{"/dev/full に書き出せません"}, ui_.Texts());
}

TEST_F(RunPassTest, DictionaryIsLoadedByTheFirstPassOnly) {
  WriteBytes(Ini().InPath, "a\r\n");
  ASSERT_TRUE(form_.RunPass());
  WriteBytes(Ini().DictPath, "a c\r\n");  // not read again
  ASSERT_TRUE(form_.RunPass());
  EXPECT_EQ("b\r\n", ReadBytes(Ini().OutPath));
}

TEST_F(RunPassTest, FailedDictionaryLoadInPlaceLeavesNothing) {
  WriteBytes(Ini().InPath, "a\r\n");
  WriteBytes(Ini().DictPath, "bad\r\n");
  InPlace(true);
  EXPECT_FALSE(form_.RunPass());
  EXPECT_EQ(std::vector<std::string>{cp932::ToUtf8(Ini().DictPath) + "の1行目にエラーがあります"},
            ui_.Texts());
  EXPECT_EQ("a\r\n", ReadBytes(Ini().InPath));
  EXPECT_FALSE(PathExists(Ini().OutPath));
}

}  // namespace
