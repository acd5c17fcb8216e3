// Start-up as a user meets it: the settings path, the missing-settings question, the
// settings messages and the exit codes.
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

// A settings file with the three required keys and extra lines per test.
std::string Settings(const std::string& extra_file, const std::string& rest = "") {
  // The three required keys come first; extra_file follows at once, so it falls inside [File], and
  // rest usually opens later sections such as [Format] or [Message].
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n" + extra_file + rest;
}

}  // namespace

// notes.txt holds a bad IN_LF, yet the expected error is about the extension alone, which shows
// the extension check comes before the file's contents are read.
TEST(StartupTest, ArgumentWithoutIniExtensionIsRefusedBeforeAnythingIsRead) {
  TempDir dir;
  WriteBytes(dir / "notes.txt", "[File]\r\nIN_LF=bogus\r\n");
  RunResult r = RunXamo({.args = {"notes.txt"}, .cwd = dir.Path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "error: [Xamo] 引数で指定するファイルの拡張子は\".ini\"でなければいけません\n\n"
            "（あるいはショートカットに\".ini\"以外のファイルがドロップされました）\n");
}

TEST(StartupTest, MissingSettingsAsksAndEndsWithOne) {
  TempDir dir;
  std::string program = CopyProgramTo(dir / "bin");
  // "n\n" declines the question and "" gives end of input at once; both must end with exit code 1.
  for (const char* answer : {"n\n", ""}) {
    SCOPED_TRACE(answer);
    RunResult r = RunXamo({.cwd = dir.Path(), .input = answer, .program = program});
    EXPECT_EQ(r.exitCode, 1);
    // rfind at position 0 is a prefix test: only the start of the question is checked, up to the
    // [y/N] prompt.
    EXPECT_EQ(r.err.rfind("confirmation: " + dir.Path() +
                              "bin/Xamo.ini が見つかりません。\n\n"
                              "説明を表示しますか？ [y/N] ",
                          0),
              0u)
        << r.err;
  }
}

TEST(StartupTest, RelativeArgumentIsTakenFromTheCurrentFolder) {
  TempDir dir;
  // No x.INI exists; the expected message names it straight under the folder, so "sub/.." is
  // resolved and the upper-case extension passes the .ini check.
  RunResult r = RunXamo({.args = {"sub/../x.INI"}, .cwd = dir.Path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(dir.Path() + "x.INI が見つかりません。"), std::string::npos) << r.err;
}

// Each row sets ERROR=OFF, yet its settings error still comes out; the missing-IN row has its own
// text because Settings would always write IN=.
TEST(StartupTest, SettingsErrorsShowEvenWithErrorOff) {
  struct Row {
    const char* name;
    std::string file;
    std::string message;
  } rows[] = {
      {"bad IN_LF", Settings("", "[Format]\r\nIN_LF=LFCR\r\n[Message]\r\nERROR=OFF\r\n"),
       "iniファイルのIN_LF=にはCRLF/CR/LF/CRCRLFのいずれかを指定してください"},
      {"missing IN", "[File]\r\n[Message]\r\nERROR=OFF\r\n",
       "iniファイルのIN=は必須パラメータです"},
      {"bad SHOWCOUNT", Settings("", "[Message]\r\nERROR=OFF\r\nSHOWCOUNT=-2\r\n"),
       "iniファイルのSHOWCOUNT=は-1か0か正の整数で指定してください"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir / "x.ini", row.file);
    RunResult r = RunXamo({.args = {"x.ini"}, .cwd = dir.Path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "error: " + row.message + "\n");
  }
}

TEST(StartupTest, ErrorOffSilencesLaterMessages) {
  TempDir dir;
  WriteBytes(dir / "x.ini", Settings("", "[Message]\r\nERROR=OFF\r\n"));
  // The input does not exist: the pass fails without a box.
  RunResult r = RunXamo({.args = {"x.ini"}, .cwd = dir.Path()});
  // No in.txt is written, so the run fails with exit code 1, and ERROR=OFF leaves stderr empty.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "");
}
