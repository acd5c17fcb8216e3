// The file pass on its own, with a scripted front-end, a stand-in engine and the in-memory
// file system: progress, buffer growth, aborts, the first pass's dictionaries, and the
// in-place cases that need a hand inside the run (a file in the way, a failing call). The
// everyday runs are covered end to end by e2e/FilePass_test.cpp.
#include "app/FilePass.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/DictionaryFiles.h"
#include "app/GrowthQuestion.h"
#include "app/ProgressRule.h"
#include "app/SettingsOptions.h"
#include "engines/Engine.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Cp932.h"
#include "platform/SystemInfo.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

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
    if (loadThrows) throw std::bad_alloc();
    if (!loadFails) return true;
    msg_.Report(MsgKind::Error, "dictionary refused");
    return false;
  }
  bool FinishDictionaries() override { return true; }
  std::uint32_t LoadedEntries() const override { return 0; }
  void SetLineEnds(LineEnd, LineEnd) override {}
  bool TakesEmptyLines() const override { return false; }
  bool ReplaceLine(std::string_view text, const LineContext& context, LineSink& out) override {
    grew.push_back(context.grown_to != 0);
    std::string line(text);
    for (char& c : line) {
      if (c == 'a') c = 'b';
    }
    if (onLine) onLine();
    if (!out.Write(line.data(), line.size())) return false;
    if (context.unterminated) {
      out.EndLine();
      return true;
    }
    return out.WriteLineEnd(ini_.InLineEnd);
  }
  std::uint32_t CountedEntries() const override { return 0; }
  CountListEntry CountedEntry(std::uint32_t) override { return {}; }

  int loads = 0;
  bool loadFails = false;
  bool loadThrows = false;       // memory runs short while the dictionary loads
  std::vector<bool> grew;        // per replaced line
  std::function<void()> onLine;  // runs as each line is replaced

 private:
  const CIni& ini_;
  CMsg& msg_;
};

class FilePassUnitTest : public testing::Test {
 protected:
  FilePassUnitTest() : msg_(&ui_), ini_(&msg_, fs_), progress_(ui_, ini_), engine_(ini_, msg_) {
    ini_.ShowCount = false;
    ini_.DictPath = kDir + "dict.txt";
    WriteBytes(ini_.DictPath, "a b\r\n");
    files_.InPath = kDir + "in.txt";
    files_.OutPath = kDir + "out.txt";
  }

  void InPlace(bool keep_backup) {
    files_.OutPath = files_.InPath;
    files_.InPlace = true;
    files_.KeepBackup = keep_backup;
  }
  std::string Temporary() const { return kDir + "_tmp" + Pid() + ".txt"; }
  std::string MovedAway() const { return kDir + "_org" + Pid() + ".txt"; }
  static std::string Pid() { return std::to_string(sysinfo::ProcessId()); }
  void WriteBytes(const std::string& name, const std::string& bytes) { fs_.AddFile(name, bytes); }
  std::string ReadBytes(const std::string& name) const { return fs_.Contents(name); }
  bool PathExists(const std::string& name) const { return fs_.Has(name); }

  // The pass of the run, with the reader and the writer the settings ask for, made at its
  // first use.
  FilePass& Pass() {
    if (!pass_) {
      in_.emplace(fs_, InputBufferOptions(ini_, &growth_), &msg_);
      dict_.emplace(fs_, InputBufferOptions(ini_, &growth_), &msg_);
      out_.emplace(fs_, OutputBufferOptions(ini_, &growth_), &msg_);
      dictionaries_.emplace(ini_, *dict_, nullptr);
      pass_.emplace(fs_, ini_, *in_, *out_, msg_, progress_, engine_, *dictionaries_);
    }
    return *pass_;
  }

  const std::string kDir = "/data/";
  FakeFileSystem fs_;
  FakeUi ui_;
  CMsg msg_;
  CIni ini_;
  GrowthQuestion growth_{&msg_, Charset::Cp932()};
  ProgressRule progress_;
  FakeEngine engine_;
  std::optional<CFileIn> in_;
  std::optional<CFileIn> dict_;
  std::optional<CFileOut> out_;
  std::optional<DictionaryFiles> dictionaries_;
  std::optional<FilePass> pass_;
  PassFiles files_;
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
  ASSERT_TRUE(Pass().Run(files_));
  EXPECT_EQ("[Xamo M1] in.txtを置換中...", ui_.progress.caption);
  EXPECT_EQ(120u, ui_.progress.barMaximum);
  EXPECT_EQ(100u, ui_.progress.barPosition);  // line ends are not counted
  EXPECT_TRUE(ui_.progress.visible);

  ui_.progress = FakeProgressView();
  ini_.ShowProgress = false;
  ASSERT_TRUE(Pass().Run(files_));
  EXPECT_EQ("", ui_.progress.caption);
  EXPECT_EQ(0, ui_.progress.showCount);
}

TEST_F(FilePassUnitTest, OutputFollowsAGrowingInputBuffer) {
  ini_.InBufKB = 1;
  ini_.OutBufKB = 1;
  const std::string line = std::string(1500, 'a') + "x";
  WriteBytes(files_.InPath, "a\r\n" + line + "\r\n" + line + "\r\n");
  ui_.answers = {kAnswerYes};
  ASSERT_TRUE(Pass().Run(files_));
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
  WriteBytes(files_.InPath, "a\r\na\r\na\r\na\r\n");
  // Pressed while the first line is replaced: the pass stops once the second is read.
  engine_.onLine = [&] { progress_.Button1Click(); };
  EXPECT_FALSE(Pass().Run(files_));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_FALSE(ui_.progress.visible);                 // hidden at once
  EXPECT_EQ("b\r\n", ReadBytes(files_.OutPath));      // separate output keeps the lines before
  EXPECT_EQ(std::vector<bool>{false}, engine_.grew);  // the second line was never replaced

  SCOPED_TRACE("in place");
  FilePass again(fs_, ini_, *in_, *out_, msg_, progress_, engine_, *dictionaries_);
  InPlace(true);
  EXPECT_FALSE(again.Run(files_));  // the request is never withdrawn
  EXPECT_EQ("a\r\na\r\na\r\na\r\n", ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(Temporary()));
  EXPECT_FALSE(PathExists(MovedAway()));
}

TEST_F(FilePassUnitTest, AbortBeforeTheOutputIsOpenedCreatesNothing) {
  WriteBytes(files_.InPath, "a\r\n");
  ui_.onPump = [&] { progress_.Button1Click(); };  // pressed while the dictionary loaded
  EXPECT_FALSE(Pass().Run(files_));
  EXPECT_FALSE(PathExists(files_.OutPath));
}

TEST_F(FilePassUnitTest, ExistingTemporaryNameIsNeverTouched) {
  WriteBytes(files_.InPath, "a\r\n");
  InPlace(true);
  WriteBytes(Temporary(), "someone else's");
  EXPECT_FALSE(Pass().Run(files_));
  ASSERT_EQ(1u, ui_.boxes.size());
  EXPECT_EQ(cp932::ToUtf8(Temporary()) + " が開けません", ui_.boxes[0].text);
  EXPECT_EQ("someone else's", ReadBytes(Temporary()));
  EXPECT_EQ("a\r\n", ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(MovedAway()));
}

// Whichever step of the exchange fails, the steps before it are undone: the input keeps its
// name and content, and neither the temporary output nor the moved-away input remains. Both
// ways: the two names swapped in one step, and the renames one by one of a file system that
// cannot swap (its refused swap is the first rename).
TEST_F(FilePassUnitTest, FailedExchangeStepIsUndone) {
  struct Row {
    const char* name;
    bool swap;
    FsCall kind;
    int nth;  // of that kind, counted from the start of the pass
    bool keep_backup;
    bool stale_files;  // a moved-away file and a backup from earlier runs
  };
  const Row rows[] = {
      {"names cannot swap", true, FsCall::kRename, 1, true, false},
      {"older backup cannot be replaced", true, FsCall::kRename, 2, true, true},
      {"former input cannot become the backup", true, FsCall::kRename, 2, true, false},
      {"former input cannot be deleted", true, FsCall::kUnlink, 1, false, false},
      {"old moved-away file cannot go", false, FsCall::kUnlink, 1, true, true},
      {"input cannot move away", false, FsCall::kRename, 2, true, false},
      {"result cannot take the input's name", false, FsCall::kRename, 3, true, false},
      {"older backup cannot be replaced, one by one", false, FsCall::kRename, 4, true, true},
      {"former input cannot become the backup, one by one", false, FsCall::kRename, 4, true, false},
      {"former input cannot be deleted, one by one", false, FsCall::kUnlink, 1, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs_.AddFile(files_.InPath, "a\r\n");
    if (row.stale_files) {
      fs_.AddFile(MovedAway(), "left over");
      fs_.AddFile(kDir + "in.bak", "older backup");
    }
    InPlace(row.keep_backup);
    ui_.boxes.clear();
    fs_.SetExchangeSupported(row.swap);
    fs_.Faults().Clear();
    fs_.Faults().FailAt(row.kind, row.nth);
    EXPECT_FALSE(Pass().Run(files_));
    EXPECT_EQ(std::vector<std::string>{kExchangeError}, ui_.Texts());
    EXPECT_EQ("a\r\n", fs_.Contents(files_.InPath));
    EXPECT_FALSE(fs_.Has(Temporary()));
    if (!row.stale_files) {
      EXPECT_FALSE(fs_.Has(MovedAway()));
    } else {
      EXPECT_EQ("older backup", fs_.Contents(kDir + "in.bak"));
    }
    EXPECT_EQ(0, fs_.OpenHandles());
    fs_.DeleteFile(MovedAway(), nullptr);
    fs_.DeleteFile(kDir + "in.bak", nullptr);
  }
}

// A kill can come before any call of the exchange. Where two names swap in one step, the
// input's name holds the former or the new text at each of those instants and at the end;
// the former text is always under one name or another.
TEST_F(FilePassUnitTest, InputsNameNeverGoesMissingDuringTheExchange) {
  for (bool keep_backup : {true, false}) {
    SCOPED_TRACE(keep_backup ? "backup" : "no backup");
    WriteBytes(files_.InPath, "a\r\n");
    WriteBytes(kDir + "in.bak", "older backup");
    InPlace(keep_backup);
    fs_.Faults().Clear();
    std::vector<std::string> seen;  // the input's name before each rename and unlink
    auto look = [&] {
      seen.push_back(fs_.Has(files_.InPath) ? fs_.Contents(files_.InPath) : "(missing)");
      bool former_kept = false;
      for (const std::string& name : fs_.Files()) former_kept |= fs_.Contents(name) == "a\r\n";
      EXPECT_TRUE(former_kept) << "before call " << seen.size();
    };
    const int renames = fs_.Faults().Uses(FsCall::kRename);
    const int unlinks = fs_.Faults().Uses(FsCall::kUnlink);
    for (int nth = 1; nth <= 3; ++nth) {
      fs_.Faults().RunAt(FsCall::kRename, nth, look);
      fs_.Faults().RunAt(FsCall::kUnlink, nth, look);
    }
    ASSERT_TRUE(Pass().Run(files_));
    const int calls =
        fs_.Faults().Uses(FsCall::kRename) - renames + fs_.Faults().Uses(FsCall::kUnlink) - unlinks;
    EXPECT_EQ(static_cast<std::size_t>(calls), seen.size());
    for (const std::string& text : seen) EXPECT_TRUE(text == "a\r\n" || text == "b\r\n") << text;
    EXPECT_EQ("b\r\n", ReadBytes(files_.InPath));
    EXPECT_EQ(keep_backup ? "a\r\n" : "older backup", ReadBytes(kDir + "in.bak"));
    EXPECT_FALSE(PathExists(Temporary()));
  }
}

TEST_F(FilePassUnitTest, InputNamedLikeItsBackupIsLeftAsItWas) {
  files_.InPath = kDir + "notes.bak";
  WriteBytes(files_.InPath, "a\r\n");
  InPlace(true);
  EXPECT_FALSE(Pass().Run(files_));
  EXPECT_EQ(std::vector<std::string>{kExchangeError}, ui_.Texts());
  EXPECT_EQ("a\r\n", ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(MovedAway()));
  EXPECT_FALSE(PathExists(Temporary()));
}

TEST_F(FilePassUnitTest, InPlaceWithAndWithoutBackup) {
  for (int way = 0; way < 4; ++way) {
    const bool keep_backup = way % 2 == 0;
    fs_.SetExchangeSupported(way < 2);
    SCOPED_TRACE(std::string(keep_backup ? "backup" : "no backup") +
                 (way < 2 ? ", names swapped" : ", renames one by one"));
    WriteBytes(files_.InPath, "a\r\n");
    WriteBytes(kDir + "in.bak", "older backup");
    // The renames one by one need the moved-away name and clear it first; the swap
    // never uses it.
    if (way >= 2) WriteBytes(MovedAway(), "left over");
    InPlace(keep_backup);
    ASSERT_TRUE(Pass().Run(files_));
    EXPECT_TRUE(ui_.boxes.empty());
    EXPECT_EQ("b\r\n", ReadBytes(files_.InPath));
    EXPECT_EQ(keep_backup ? "a\r\n" : "older backup", ReadBytes(kDir + "in.bak"));
    EXPECT_FALSE(PathExists(MovedAway()));
    EXPECT_FALSE(PathExists(Temporary()));
  }
}

// The output's last lines are written when it is closed; a refusal there, or a failing close
// (a deferred write error), fails the pass with the writer's message, once. In place the
// temporary output goes and the input stays.
TEST_F(FilePassUnitTest, RefusedLastWriteOrCloseFailsThePass) {
  struct Row {
    const char* name;
    bool in_place;
    FsCall kind;
    int nth;
  };
  const Row rows[] = {
      {"write", false, FsCall::kWrite, 1}, {"close", false, FsCall::kClose, 1},
      {"write", true, FsCall::kWrite, 1},  {"fsync", true, FsCall::kSync, 1},
      {"close", true, FsCall::kClose, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.in_place ? " in place" : ""));
    WriteBytes(kDir + "in.txt", "a\r\n");
    files_ = PassFiles{kDir + "in.txt", kDir + "out.txt"};
    if (row.in_place) InPlace(false);
    ui_.boxes.clear();
    fs_.Faults().Clear();
    // The output is closed before the input: its close is the pass's first.
    fs_.Faults().FailAt(row.kind, row.nth);
    EXPECT_FALSE(Pass().Run(files_));
    const std::string out = row.in_place ? Temporary() : files_.OutPath;
    EXPECT_EQ(std::vector<std::string>{out + " に書き出せません"}, ui_.Texts());
    EXPECT_EQ("a\r\n", ReadBytes(files_.InPath));
    EXPECT_FALSE(PathExists(Temporary()));
    EXPECT_FALSE(PathExists(MovedAway()));
    EXPECT_EQ(0, fs_.OpenHandles());
  }
}

TEST_F(FilePassUnitTest, FullDiskFailsThePass) {
  WriteBytes(files_.InPath, "a\r\na\r\n");
  fs_.SetDiskSize(8);  // the input and half of the output
  EXPECT_FALSE(Pass().Run(files_));
  EXPECT_EQ(std::vector<std::string>{files_.OutPath + " に書き出せません"}, ui_.Texts());
}

// Another program truncates, rewrites or replaces the input while the pass reads it. The
// pass ends with a message and, in place, exchanges nothing: the input's name keeps what the
// other program left there, and no temporary or backup file appears.
TEST_F(FilePassUnitTest, InputChangedDuringThePassFailsIt) {
  struct Row {
    const char* name;
    bool in_place;
    std::function<void(FakeFileSystem&, const std::string&)> change;
    std::string left;  // the input's bytes afterwards
  };
  const Row rows[] = {
      {"truncated", true, [](FakeFileSystem& fs, const std::string& in) { fs.ChangeFile(in, "a"); },
       "a"},
      {"rewritten at the same size", true,
       [](FakeFileSystem& fs, const std::string& in) { fs.ChangeFile(in, "x\r\nx\r\nx\r\n"); },
       "x\r\nx\r\nx\r\n"},
      {"replaced by another file", true,
       [](FakeFileSystem& fs, const std::string& in) { fs.AddFile(in, "a\r\na\r\na\r\n"); },
       "a\r\na\r\na\r\n"},
      {"truncated, separate output", false,
       [](FakeFileSystem& fs, const std::string& in) { fs.ChangeFile(in, ""); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    files_ = PassFiles{kDir + "in.txt", kDir + "out.txt"};
    WriteBytes(files_.InPath, "a\r\na\r\na\r\n");
    if (row.in_place) InPlace(true);
    ui_.boxes.clear();
    bool changed = false;
    engine_.onLine = [&] {
      if (!changed) row.change(fs_, files_.InPath);
      changed = true;
    };
    EXPECT_FALSE(Pass().Run(files_));
    engine_.onLine = nullptr;
    EXPECT_EQ(std::vector<std::string>{files_.InPath + " が処理中に変更されました"}, ui_.Texts());
    EXPECT_EQ(row.left, ReadBytes(files_.InPath));
    EXPECT_FALSE(PathExists(kDir + "in.bak"));
    EXPECT_FALSE(PathExists(Temporary()));
    EXPECT_FALSE(PathExists(MovedAway()));
    EXPECT_EQ(0, fs_.OpenHandles());
  }
}

TEST_F(FilePassUnitTest, DictionariesAreLoadedByTheFirstPassOnly) {
  WriteBytes(files_.InPath, "a\r\n");
  ASSERT_TRUE(Pass().Run(files_));
  ASSERT_TRUE(Pass().Run(files_));
  EXPECT_EQ(1, engine_.loads);
}

TEST_F(FilePassUnitTest, FailedDictionaryLoadInPlaceLeavesNothing) {
  WriteBytes(files_.InPath, "a\r\n");
  engine_.loadFails = true;
  InPlace(true);
  EXPECT_FALSE(Pass().Run(files_));
  EXPECT_EQ(std::vector<std::string>{"dictionary refused"}, ui_.Texts());
  EXPECT_EQ("a\r\n", ReadBytes(files_.InPath));
  EXPECT_FALSE(PathExists(Temporary()));
  EXPECT_TRUE(engine_.grew.empty());
}

}  // namespace

// Memory that runs short ends the pass like any failure, except that nothing more is
// written: no temporary output stays, the input keeps its bytes, every file is closed, and
// the message names the line being replaced, or says only that memory ran short before the
// lines.
TEST_F(FilePassUnitTest, MemoryShortageNamesTheLineAndLeavesTheInput) {
  struct Row {
    const char* name;
    bool in_place;
    bool at_load;  // while the dictionaries load, else at the second line
    std::string message;
  };
  const Row rows[] = {
      {"second line, in place", true, false,
       "/data/in.txtの2行目を処理中にメモリ不足が発生しました"},
      {"second line, separate output", false, false,
       "/data/in.txtの2行目を処理中にメモリ不足が発生しました"},
      {"dictionary load, in place", true, true, "メモリが確保できません"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    files_ = PassFiles{kDir + "in.txt", kDir + "out.txt"};
    WriteBytes(files_.InPath, "a\r\na\r\na\r\n");
    if (row.in_place) InPlace(true);
    ui_.boxes.clear();
    pass_.reset();  // a first pass, which loads the dictionaries
    engine_.loads = 0;
    engine_.loadThrows = row.at_load;
    engine_.onLine = [&] {
      if (engine_.grew.size() == 2) throw std::bad_alloc();
    };
    engine_.grew.clear();
    EXPECT_FALSE(Pass().Run(files_));
    engine_.onLine = nullptr;
    engine_.loadThrows = false;
    EXPECT_EQ(std::vector<std::string>{row.message}, ui_.Texts());
    EXPECT_EQ("a\r\na\r\na\r\n", ReadBytes(files_.InPath));
    EXPECT_FALSE(PathExists(Temporary()));
    EXPECT_EQ(0, fs_.OpenHandles());
    // Nothing more reaches a separate output: the line before stays in the buffer.
    if (!row.in_place) {
      EXPECT_EQ("", ReadBytes(files_.OutPath));
    }
  }
}
