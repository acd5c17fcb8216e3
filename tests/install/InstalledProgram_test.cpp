// The program as a user meets it once installed: a console-only build configured with a
// test prefix and installed there (the InstallPrefixBuild fixture). Run from its install
// folder it keeps Xamo.ini and Multi in the user's configuration folder; a copy anywhere else,
// or an install folder given its own Xamo.ini or Multi, keeps the settings beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "help/HelpText.h"
#include "platform/Cp932.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

const std::string kBin = std::string(XAMO_TEST_PREFIX) + "/bin/";

std::string MissingQuestion(const std::string& folder) {
  return "confirmation: " + folder + "Xamo.ini が見つかりません。\n\n説明を表示しますか？ [y/N] ";
}

// A small job: in.txt is written to out with "a" replaced by "A".
std::string Job(const std::string& out) {
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=" + out +
         "\r\n[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n";
}

class InstalledProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PathExists(kBin + "xamo")) << "the prefix build did not install " << kBin;
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "work");
    WriteBytes(dir_ / "work/in.txt", "abc\n");
    WriteBytes(dir_ / "work/dict.txt", "a A\n");
  }
  void TearDown() override { CleanInstallFolder(); }

  // The install folder is shared by every test: leave it as the fixture made it.
  static void CleanInstallFolder() {
    std::filesystem::remove(kBin + "Xamo.ini");
    std::filesystem::remove_all(kBin + "Multi");
  }

  // Runs program (the installed one by default) in work/ with HOME in the test folder.
  RunResult Run(const std::string& xdg_config_home, const std::string& input = "",
                const std::vector<std::string>& args = {}, const std::string& program = "") {
    RunOptions options;
    options.program = program.empty() ? kBin + "xamo" : program;
    options.cwd = dir_ / "work";
    options.input = input;
    options.args = args;
    options.env = {{"HOME", dir_ / "home"}, {"XDG_CONFIG_HOME", xdg_config_home}};
    return RunXamo(options);
  }

  TempDir dir_;
};

// Without Xamo.ini the question names the configuration folder, the help writes its sample
// there (making the folder), and the next run finds it.
TEST_F(InstalledProgramTest, MissingSettingsAreLookedForAndWrittenInTheConfigFolder) {
  struct Row {
    const char* name;
    std::string xdg_config_home;
    std::string folder;
  };
  const Row rows[] = {
      {"XDG_CONFIG_HOME", dir_ / "cfg", dir_ / "cfg/xamo/"},
      {"XDG_CONFIG_HOME empty", "", dir_ / "home/.config/xamo/"},
      {"XDG_CONFIG_HOME relative", "cfg", dir_ / "home/.config/xamo/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(dir_ / "cfg");
    std::filesystem::remove_all(dir_ / "home/.config");

    RunResult first = Run(row.xdg_config_home, "y\ny\ny\n");

    EXPECT_EQ(1, first.exitCode);
    EXPECT_EQ(0u, first.err.rfind(MissingQuestion(row.folder), 0)) << first.err;
    EXPECT_NE(std::string::npos,
              first.err.find("confirmation: " + row.folder +
                             " にXamo.ini を出力してよろしいですか？ [y/N] information: " +
                             row.folder + " にXamo.ini を出力しました\n"))
        << first.err;
    EXPECT_EQ(HelpText::SampleFile(), ReadBytes(row.folder + "Xamo.ini"));
    EXPECT_FALSE(PathExists(kBin + "Xamo.ini"));

    // The sample names sample.txt and sample_dict.txt in the current folder.
    for (const char* name : {"sample.txt", "sample_dict.txt"}) {
      std::filesystem::copy_file(std::string(XAMO_SOURCE_DIR) + "/examples/" + name,
                                 dir_ / ("work/" + std::string(name)),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(dir_ / "work/sample_out.txt");
    RunResult second = Run(row.xdg_config_home);
    EXPECT_EQ(0, second.exitCode) << second.err;
    EXPECT_TRUE(PathExists(dir_ / "work/sample_out.txt"));
  }
}

// A configuration folder that cannot be made: the help's open error, nothing elsewhere.
TEST_F(InstalledProgramTest, ConfigFolderThatCannotBeMadeGivesTheOpenError) {
  WriteBytes(dir_ / "cfg", "a file where the folder should be");
  RunResult r = Run(dir_ / "cfg", "y\ny\ny\n");
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ(0u, r.err.rfind(MissingQuestion(dir_ / "cfg/xamo/"), 0)) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("error: ファイルのOpenができませんでした\n")) << r.err;
  EXPECT_FALSE(PathExists(kBin + "Xamo.ini"));
}

TEST_F(InstalledProgramTest, BatchListInTheConfigFolderRuns) {
  const std::string folder = dir_ / "cfg/xamo/";
  WriteBytes(folder + "Xamo.ini", Job("unused.txt"));
  WriteBytes(dir_ / "work/in2.txt", "banana\n");
  WriteBytes(folder + "Multi/autoexec.lst",
             "[In]\r\nCOUNT=2\r\nI_0=" + (dir_ / "work/in.txt") +
                 "\r\nI_1=" + (dir_ / "work/in2.txt") +
                 "\r\n[Dict]\r\nCOUNT=1\r\nD_0=" + (dir_ / "work/dict.txt") +
                 "\r\n[Out]\r\nFOLDER=" + (dir_ / "out") + "\r\nPREFIX=new_\r\n");

  RunResult r = Run(dir_ / "cfg");

  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ("Abc\n", ReadBytes(dir_ / "out/new_in.txt"));
  EXPECT_EQ("bAnAnA\n", ReadBytes(dir_ / "out/new_in2.txt"));
  EXPECT_FALSE(PathExists(dir_ / "work/unused.txt"));
}

// The old rule wins where the install folder was set up for it, and for any other copy.
TEST_F(InstalledProgramTest, SettingsStayBesideTheProgramWhereTheyWerePut) {
  WriteBytes(dir_ / "cfg/xamo/Xamo.ini", Job("cfg_out.txt"));  // would run if it were used
  const std::string copy = CopyProgramTo(dir_ / "copy");
  struct Row {
    const char* name;
    const char* in_bin;  // made in the install folder: a file, a folder ending in '/', or ""
    std::string program;
    std::string folder;  // where the question looks for Xamo.ini
  };
  const Row rows[] = {
      {"the install folder holds Multi", "Multi/", "", kBin},
      {"a copy elsewhere", "", copy, dir_ / "copy/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string in_bin = row.in_bin;
    if (!in_bin.empty()) std::filesystem::create_directories(kBin + in_bin);

    RunResult r = Run(dir_ / "cfg", "n\n", {}, row.program);

    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(MissingQuestion(row.folder), r.err);
    EXPECT_FALSE(PathExists(dir_ / "work/cfg_out.txt"));
    CleanInstallFolder();
  }

  // Xamo.ini in the install folder is the one used.
  WriteBytes(kBin + "Xamo.ini", Job("bin_out.txt"));
  RunResult r = Run(dir_ / "cfg");
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("Abc\n", ReadBytes(dir_ / "work/bin_out.txt"));
  EXPECT_FALSE(PathExists(dir_ / "work/cfg_out.txt"));
}

// A console-only build installs no desktop module and has no use for one: with a display
// it runs in the terminal without a word about the desktop.
TEST_F(InstalledProgramTest, ConsoleOnlyInstallRunsInTheTerminalWithADisplay) {
  EXPECT_FALSE(PathExists(std::string(XAMO_TEST_PREFIX) + "/lib/xamo"));
  WriteBytes(dir_ / "work/x.ini", Job("out.txt"));
  RunOptions options;
  options.program = kBin + "xamo";
  options.cwd = dir_ / "work";
  options.args = {"x.ini"};
  options.env = {{"XAMO_UI", ""}, {"DISPLAY", ":99"}, {"HOME", dir_ / "home"}};
  RunResult r = RunXamo(options);
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ("Abc\n", ReadBytes(dir_ / "work/out.txt"));
}

TEST_F(InstalledProgramTest, HelpNamesTheSettingsFileInUse) {
  RunResult r = Run(dir_ / "cfg", "", {"--help"});
  EXPECT_EQ(0, r.exitCode);
  EXPECT_NE(std::string::npos, r.out.find("\n  " + (dir_ / "cfg/xamo/Xamo.ini") + "\n")) << r.out;
  EXPECT_EQ("", r.err);
  EXPECT_FALSE(PathExists(dir_ / "cfg"));
}

}  // namespace
