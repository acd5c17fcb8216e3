/*
 * Tests settingsfolder: Choose picks between the program folder and the user folder from the
 * program folder, the install folder and what bin/ holds; UserFolder builds the per-user folder
 * from XDG_CONFIG_HOME and HOME, falling back to the user database; Get applies both to this test
 * program. Each Choose row works in its own temporary tree.
 */
#include "platform/SettingsFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Charset.h"
#include "platform/Cp932.h"
#include "platform/SystemInfo.h"
#include "support/TempDir.h"

namespace {

// A program in <tmp>/bin/, installed (or not) there: the settings stay beside it unless it
// runs from its install folder, and even then when that folder was given Xamo.ini or Multi.
TEST(SettingsFolderTest, ChooseKeepsTheProgramFolderUnlessRunFromAPlainInstallFolder) {
  // user_folder true expects Choose to return the user folder, false the program folder
  // <tmp>/bin/.
  struct Row {
    const char* name;
    const char* install;  // below the test folder; nullptr: unknown
    const char* holds;    // created in bin/: a file name, a folder name ending in '/', or ""
    const char* user;     // nullptr: no user folder known
    bool user_folder;
  };
  const Row rows[] = {
      {"a copy elsewhere", "other/bin/", "", "/cfg/xamo/", false},
      {"the install folder", "bin/", "", "/cfg/xamo/", true},
      {"the install folder without a trailing /", "bin", "", "/cfg/xamo/", true},
      {"the install folder named through a link", "link/bin/", "", "/cfg/xamo/", true},
      {"the install folder with Xamo.ini", "bin/", "Xamo.ini", "/cfg/xamo/", false},
      {"the install folder with Multi", "bin/", "Multi/", "/cfg/xamo/", false},
      {"the install folder with a file named Multi", "bin/", "Multi", "/cfg/xamo/", true},
      {"an unknown install folder", nullptr, "", "/cfg/xamo/", false},
      {"no user folder", "bin/", "", nullptr, false},
  };
  // A fresh TempDir per row, so a Xamo.ini or Multi made for one row cannot sway the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "other/bin");
    // link points at the tree root, so link/bin/ names bin/ through a symbolic link, and that row
    // still expects the install folder to be recognised.
    std::filesystem::create_directory_symlink(dir.Path(), dir / "link");
    std::string holds = row.holds;
    // A name ending in '/' becomes a folder, any other name an empty file; the Multi rows show
    // that only a Multi folder keeps the settings beside the program.
    if (!holds.empty() && holds.back() == '/') {
      std::filesystem::create_directories(dir / ("bin/" + holds));
    } else if (!holds.empty()) {
      WriteBytes(dir / ("bin/" + holds), "");
    }
    const std::string program = dir / "bin/";
    // An unknown install folder is passed as an empty string and never matches the program folder.
    const std::string install = row.install == nullptr ? "" : dir / row.install;

    std::string chosen =
        settingsfolder::Choose(program, install, row.user ? row.user : "", Charset::Cp932());

    // The row's user folder already ends in '/', so it can be compared as given.
    EXPECT_EQ(row.user_folder ? std::string(row.user) : program, chosen);
  }
}

TEST(SettingsFolderTest, ChooseAppendsTheDelimiter) {
  TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  // The program folder given without a trailing '/' comes back with one when it is chosen.
  EXPECT_EQ(dir / "bin/",
            settingsfolder::Choose(dir / "bin", dir / "elsewhere", "/cfg/xamo/", Charset::Cp932()));
  // Program and install folder are the same here, so the user folder wins, and its missing '/' is
  // added.
  EXPECT_EQ("/cfg/xamo/",
            settingsfolder::Choose(dir / "bin", dir / "bin", "/cfg/xamo", Charset::Cp932()));
}

// XDG_CONFIG_HOME counts only when it is absolute; it is folded lexically and gets "xamo/" added,
// otherwise HOME plus ".config/xamo/" is used, and the result is given in the requested character
// set.
TEST(SettingsFolderTest, UserFolderFollowsTheXdgRules) {
  struct Row {
    const char* name;
    const char* xdg_config_home;
    const char* home;
    std::string folder;
    // The default member initializer lets most rows leave out the character set; the last row
    // gives UTF-8 instead.
    const Charset& names = Charset::Cp932();
  };
  const Row rows[] = {
      {"XDG_CONFIG_HOME", "/cfg", "/home/u", "/cfg/xamo/"},
      {"XDG_CONFIG_HOME with a trailing /", "/cfg/", "/home/u", "/cfg/xamo/"},
      {"XDG_CONFIG_HOME folded", "/a/./b/../cfg", "/home/u", "/a/cfg/xamo/"},
      {"XDG_CONFIG_HOME unset", nullptr, "/home/u", "/home/u/.config/xamo/"},
      {"XDG_CONFIG_HOME empty", "", "/home/u/", "/home/u/.config/xamo/"},
      {"XDG_CONFIG_HOME relative", "cfg", "/home/u", "/home/u/.config/xamo/"},
      {"names in UTF-8 become CP932", "/設定", "/home/u", cp932::FromUtf8("/設定/xamo/")},
      {"or stay UTF-8", "/設定", "/home/u", "/設定/xamo/", Charset::Utf8()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.folder, settingsfolder::UserFolder(row.xdg_config_home, row.home, row.names));
  }
}

TEST(SettingsFolderTest, UserFolderWithoutHomeAsksTheUserDatabase) {
  struct passwd* entry = getpwuid(getuid());
  // Without an absolute home in the user database there is nothing to compare against, so the test
  // is skipped rather than failed.
  if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
    GTEST_SKIP() << "this user has no home folder in the user database";
  }
  // Built the same way UserFolder should build it: lexically normal, with one trailing '/'.
  const std::string expected =
      (std::filesystem::path(entry->pw_dir) / ".config/xamo").lexically_normal().string() + "/";
  // An unset, empty or relative HOME all fall back to the user database.
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
    SCOPED_TRACE(home == nullptr ? "unset" : home);
    EXPECT_EQ(expected, settingsfolder::UserFolder(nullptr, home, Charset::Cp932()));
  }
}

// The test program does not run from the install folder, so it keeps its own folder.
TEST(SettingsFolderTest, ThisProgramKeepsItsOwnFolder) {
  // Checked once for each character set in Charset::All.
  for (const Charset* names : Charset::All()) {
    EXPECT_EQ(sysinfo::ProgramFolder(*names), settingsfolder::Get(*names));
  }
}

}  // namespace
