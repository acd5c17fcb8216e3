#include "help/HelpText.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Charset.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"
#include "support/SampleSettings.h"
#include "support/TempDir.h"

namespace {

const std::string kSampleBytes = SampleSettingsBytes();

const std::string kOpenFailed = "ファイルのOpenができませんでした";
const std::string kWriteFailed = "ファイルの出力ができませんでした";

std::string Question(const std::string& folder) {
  return folder + " にXamo.ini を出力してよろしいですか？";
}
std::string Written(const std::string& folder) { return folder + " にXamo.ini を出力しました"; }

TEST(HelpTextTest, SampleFileIsTheSampleLinesWithCrLf) {
  EXPECT_EQ(kSampleBytes, HelpText::SampleFile());
  EXPECT_EQ(28u, HelpText::SampleLines().size());
  EXPECT_EQ(18u, HelpText::ExplanationLines().size());
}

TEST(HelpTextTest, SampleFolderIsTheSettingsFolderWithDelimiter) {
  struct Row {
    const char* iniPath;
    const char* folder;
  };
  const Row rows[] = {
      {"/home/u/xamo/Xamo.ini", "/home/u/xamo/"},
      {"/data/other.ini", "/data/"},
      {"/Xamo.ini", "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.iniPath);
    EXPECT_EQ(row.folder, HelpText::SampleFolder(row.iniPath));
  }
}

// One press of the write button against a prepared folder: the answer given, what the user
// sees, the modal result and what ends up in Xamo.ini.
TEST(HelpTextTest, WriteSampleBranches) {
  struct Row {
    const char* name;
    const char* iniName;  // the missing settings file, in the test's folder
    int answer;
    std::function<void(const std::string& folder)> prepare;
    int result;
    bool wrote;         // Xamo.ini holds exactly the sample afterwards
    std::string after;  // else what the last box says ("" = no box after the question)
  };
  const Row rows[] = {
      {"yes writes the sample", "Xamo.ini", kAnswerYes, nullptr, kModalOk, true, ""},
      {"another settings name still writes Xamo.ini", "mine.ini", kAnswerYes, nullptr, kModalOk,
       true, ""},
      {"an older Xamo.ini is replaced whole", "mine.ini", kAnswerYes,
       [](const std::string& folder) { WriteBytes(folder + "Xamo.ini", std::string(2000, 'x')); },
       kModalOk, true, ""},
      {"no writes nothing", "Xamo.ini", kAnswerNo, nullptr, kModalCancel, false, ""},
      {"a folder named Xamo.ini cannot be opened", "mine.ini", kAnswerYes,
       [](const std::string& folder) { ASSERT_EQ(0, mkdir((folder + "Xamo.ini").c_str(), 0777)); },
       kModalCancel, false, kOpenFailed},
      {"a missing folder cannot be written to", "gone/Xamo.ini", kAnswerYes, nullptr, kModalCancel,
       false, kOpenFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    if (row.prepare) row.prepare(dir.Path());
    std::string ini_path = dir / row.iniName;
    std::string folder = HelpText::SampleFolder(ini_path);
    FakeUi ui;
    ui.answers = {row.answer};

    EXPECT_EQ(row.result,
              HelpText::WriteSample(ui, FileSystem::Default(Charset::Cp932()), ini_path));

    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(ui.boxes[0].question);
    EXPECT_EQ(MsgKind::Confirmation, ui.boxes[0].kind);
    EXPECT_EQ(Question(folder), ui.boxes[0].text);
    if (row.wrote) {
      EXPECT_EQ(kSampleBytes, ReadBytes(folder + "Xamo.ini"));
      ASSERT_EQ(2u, ui.boxes.size());
      EXPECT_EQ(MsgKind::Information, ui.boxes[1].kind);
      EXPECT_EQ(Written(folder), ui.boxes[1].text);
    } else if (row.after.empty()) {
      EXPECT_EQ(1u, ui.boxes.size());
    } else {
      ASSERT_EQ(2u, ui.boxes.size());
      EXPECT_EQ(MsgKind::Error, ui.boxes[1].kind);
      EXPECT_EQ(row.after, ui.boxes[1].text);
    }
    if (!row.wrote) {
      EXPECT_FALSE(FileSystem::Default(Charset::Cp932()).FileExists(folder + "Xamo.ini"));
    }
    if (std::string(row.iniName) != "Xamo.ini") {
      EXPECT_FALSE(PathExists(ini_path)) << "only Xamo.ini is ever written";
    }
  }
}

TEST(HelpTextTest, JapaneseFolderIsNamedInUtf8AndWrittenThere) {
  TempDir dir;
  const std::string folder_utf8 = dir / "設定フォルダ/";
  ASSERT_EQ(0, mkdir(folder_utf8.c_str(), 0777));
  const std::string ini_path = cp932::FromUtf8(folder_utf8 + "Xamo.ini");
  FakeUi ui;
  ui.answers = {kAnswerYes};

  EXPECT_EQ(kModalOk, HelpText::WriteSample(ui, FileSystem::Default(Charset::Cp932()), ini_path));

  EXPECT_EQ((std::vector<std::string>{Question(folder_utf8), Written(folder_utf8)}), ui.Texts());
  EXPECT_EQ(kSampleBytes, ReadBytes(folder_utf8 + "Xamo.ini"));
}

// A Xamo.ini that another program holds open counts as in use: the open fails and the file
// keeps its content.
TEST(HelpTextTest, XamoIniInUseIsNotTouched) {
  TempDir dir;
  WriteBytes(dir / "Xamo.ini", "mine");
  int reader = FileSystem::Default(Charset::Cp932()).OpenShared(dir / "Xamo.ini", nullptr);
  ASSERT_GE(reader, 0);
  FakeUi ui;
  ui.answers = {kAnswerYes};

  EXPECT_EQ(kModalCancel,
            HelpText::WriteSample(ui, FileSystem::Default(Charset::Cp932()), dir / "other.ini"));

  FileSystem::Default(Charset::Cp932()).Close(reader, nullptr);
  EXPECT_EQ((std::vector<std::string>{Question(dir.Path()), kOpenFailed}), ui.Texts());
  EXPECT_EQ("mine", ReadBytes(dir / "Xamo.ini"));
}

// A read-only Xamo.ini cannot be replaced. The superuser may write read-only files, so
// there the file is also made immutable (chattr +i), which stops the superuser as well.
TEST(HelpTextTest, ReadOnlyXamoIniGivesTheOpenError) {
  TempDir dir;
  const std::string file = dir / "Xamo.ini";
  WriteBytes(file, "old");
  ASSERT_EQ(0, chmod(file.c_str(), 0444));
  const std::string quoted = "'" + file + "'";
  bool immutable = false;
  if (geteuid() == 0) {
    immutable = std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) == 0;
    if (!immutable) GTEST_SKIP() << "running as root without chattr +i support";
  }
  FakeUi ui;
  ui.answers = {kAnswerYes};

  int result = HelpText::WriteSample(ui, FileSystem::Default(Charset::Cp932()), dir / "Xamo.ini");

  if (immutable) {
    EXPECT_EQ(0, std::system(("chattr -i " + quoted).c_str()));
  }
  EXPECT_EQ(kModalCancel, result);
  EXPECT_EQ((std::vector<std::string>{Question(dir.Path()), kOpenFailed}), ui.Texts());
  EXPECT_EQ("old", ReadBytes(file));
}

// The file system takes only part of the sample (here a file-size limit cuts the write
// short, as a full disk would). That must be reported as a failed write, not as success.
TEST(HelpTextTest, ShortWriteIsReportedAsWriteError) {
  TempDir dir;
  const std::size_t limit = 100;
  ASSERT_LT(limit, kSampleBytes.size());
  // The limit would also cut the test's own output files, so the button runs in a child.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(3);
    FakeUi ui;
    ui.answers = {kAnswerYes};
    int result = HelpText::WriteSample(ui, FileSystem::Default(Charset::Cp932()), dir / "Xamo.ini");
    bool reported = ui.boxes.size() == 2 && ui.boxes[1].kind == MsgKind::Error &&
                    ui.boxes[1].text == kWriteFailed;
    _exit(result == kModalCancel && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: no write-error box or wrong result; 3: no limit";
  // The part written went to a file beside, which is gone again; the settings name stays free.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The sample is written beside Xamo.ini and takes its name only when complete: whichever
// call fails on the way (the open of the new file, a write, the flush to the disk, the
// close, the rename), the Xamo.ini there before keeps its bytes and nothing else is left.
TEST(HelpTextTest, FailedWriteLeavesTheFormerXamoIniWhole) {
  struct Row {
    FsCall kind;
    int nth;
    const char* box;
  };
  const Row rows[] = {
      {FsCall::kOpen, 1, "ファイルのOpenができませんでした"},
      {FsCall::kOpen, 2, "ファイルのOpenができませんでした"},
      {FsCall::kWrite, 1, "ファイルの出力ができませんでした"},
      {FsCall::kSync, 1, "ファイルの出力ができませんでした"},
      {FsCall::kClose, 1, "ファイルの出力ができませんでした"},
      {FsCall::kRename, 1, "ファイルの出力ができませんでした"},
  };
  const std::string former = "[File]\r\nIN=mine.txt\r\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(FsCallName(row.kind)) + " #" + std::to_string(row.nth));
    FakeFileSystem files;
    files.AddFile("/cfg/Xamo.ini", former);
    files.Faults().FailAt(row.kind, row.nth);
    FakeUi ui;
    ui.answers = {kAnswerYes};

    EXPECT_EQ(kModalCancel, HelpText::WriteSample(ui, files, "/cfg/Xamo.ini"));

    EXPECT_EQ((std::vector<std::string>{Question("/cfg/"), row.box}), ui.Texts());
    EXPECT_EQ(std::vector<std::string>{"/cfg/Xamo.ini"}, files.Files());
    EXPECT_EQ(former, files.Contents("/cfg/Xamo.ini"));
    EXPECT_EQ(0, files.OpenHandles());
  }
}

// A Xamo.ini that is a symlink stays one: the sample replaces the file it leads to.
TEST(HelpTextTest, SymlinkedXamoIniStaysALink) {
  TempDir dir;
  ASSERT_EQ(0, mkdir((dir / "real").c_str(), 0777));
  WriteBytes(dir / "real/settings.ini", "mine");
  ASSERT_EQ(0, symlink("real/settings.ini", (dir / "Xamo.ini").c_str()));
  FakeUi ui;
  ui.answers = {kAnswerYes};

  EXPECT_EQ(kModalOk,
            HelpText::WriteSample(ui, FileSystem::Default(Charset::Cp932()), dir / "Xamo.ini"));

  EXPECT_TRUE(std::filesystem::is_symlink(dir / "Xamo.ini"));
  EXPECT_EQ(kSampleBytes, ReadBytes(dir / "real/settings.ini"));
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir.Path()),
                             std::filesystem::directory_iterator()));
}

// A full disk takes part of the sample: the former Xamo.ini stays, no part is left.
TEST(HelpTextTest, FullDiskLeavesTheFormerXamoIniWhole) {
  FakeFileSystem files;
  files.AddFile("/cfg/Xamo.ini", "mine");
  files.SetDiskSize(100);
  FakeUi ui;
  ui.answers = {kAnswerYes};

  EXPECT_EQ(kModalCancel, HelpText::WriteSample(ui, files, "/cfg/Xamo.ini"));

  EXPECT_EQ((std::vector<std::string>{Question("/cfg/"), kWriteFailed}), ui.Texts());
  EXPECT_EQ(std::vector<std::string>{"/cfg/Xamo.ini"}, files.Files());
  EXPECT_EQ("mine", files.Contents("/cfg/Xamo.ini"));
}

TEST(HelpTextTest, TerminalTextHasExplanationThenSample) {
  std::string text = HelpText::TerminalText();
  std::string::size_type explanation = text.find("\n 入力ファイル sample.txt を\n");
  std::string::size_type last_explanation = text.find("\n いうフォルダを作成してください。\n");
  std::string::size_type sample = text.find("\n[File]\nIN=sample.txt\n");
  ASSERT_NE(std::string::npos, explanation);
  ASSERT_NE(std::string::npos, last_explanation);
  ASSERT_NE(std::string::npos, sample);
  EXPECT_LT(explanation, last_explanation);
  EXPECT_LT(last_explanation, sample);
  EXPECT_TRUE(text.ends_with("\nSHOWCOUNT=2\n"));
  EXPECT_EQ(std::string::npos, text.find('\r'));
}

}  // namespace
