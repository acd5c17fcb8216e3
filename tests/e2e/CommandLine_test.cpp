// The command line's own requests as a user meets them: --help, -h and --version answer on
// standard output and exit with 0 before anything else happens; everything else is still a
// settings path.
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLine.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

const std::string kExtensionError =
    "error: [Xamo] 引数で指定するファイルの拡張子は\".ini\"でなければいけません\n\n"
    "（あるいはショートカットに\".ini\"以外のファイルがドロップされました）\n";

TEST(CommandLineEndToEndTest, RequestsAnswerOnStandardOutput) {
  TempDir dir;
  const std::string program = CopyProgramTo(dir / "bin");
  // The usage names the settings file of the copy that answers: the one beside it.
  const std::string usage = commandline::Usage(false, dir / "bin/Xamo.ini");
  const std::string usage_ja = commandline::Usage(true, dir / "bin/Xamo.ini");
  const std::string version = std::string("xamo ") + XAMO_PROJECT_VERSION + "\n";
  struct Row {
    std::vector<std::string> args;
    const char* lang;
    std::string out;
  };
  const Row rows[] = {
      {{"--help"}, "C.UTF-8", usage},          {{"-h"}, "en_US.UTF-8", usage},
      {{"--help"}, "ja_JP.UTF-8", usage_ja},   {{"--help", "x.ini"}, "C.UTF-8", usage},
      {{"--version"}, "ja_JP.UTF-8", version},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[0] + " " + row.lang);
    RunResult r = RunXamo({.args = row.args,
                           .cwd = dir.Path(),
                           .program = program,
                           .env = {{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LANG", row.lang}}});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(row.out, r.out);
    EXPECT_EQ("", r.err);
  }
  EXPECT_FALSE(PathExists(dir / "bin/Xamo.ini"));
}

TEST(CommandLineEndToEndTest, OtherArgumentsKeepTheSettingsRule) {
  TempDir dir;
  for (const char* arg : {"--HELP", "-help", "--v", "-V"}) {
    SCOPED_TRACE(arg);
    RunResult r = RunXamo({.args = {arg}, .cwd = dir.Path()});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(kExtensionError, r.err);
    EXPECT_EQ("", r.out);
  }
  // A settings path first: a later --help is ignored like any further argument.
  RunResult r = RunXamo({.args = {"x.ini", "--help"}, .cwd = dir.Path()});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ(0u, r.err.rfind("confirmation: " + dir.Path() + "x.ini が見つかりません。", 0))
      << r.err;
  EXPECT_EQ("", r.out);
}

}  // namespace
