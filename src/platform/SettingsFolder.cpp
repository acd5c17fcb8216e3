// Tested by tests/platform/SettingsFolder_test.cpp and tests/install/InstalledProgram_test.cpp.
#include "platform/SettingsFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"

// The build passes the install prefix's bin folder (UTF-8) as XAMO_INSTALL_BINDIR.
#ifndef XAMO_INSTALL_BINDIR
#define XAMO_INSTALL_BINDIR ""
#endif

namespace settingsfolder {

namespace {

constexpr const char* kFolderName = "xamo";

bool IsAbsolute(const char* name) { return name != nullptr && name[0] == '/'; }

// The home folder of the user the process runs as, from the user database.
std::string HomeFromUserDatabase() {
  struct passwd* entry = ::getpwuid(::getuid());
  if (entry == nullptr || !IsAbsolute(entry->pw_dir)) return std::string();
  return entry->pw_dir;
}

}  // namespace

std::string Choose(const std::string& program_folder, const std::string& install_folder,
                   const std::string& user_folder, const Charset& names) {
  std::string program = path::WithTrailingDelimiter(program_folder);
  if (program.empty() || install_folder.empty() || user_folder.empty()) return program;
  // Where the program is installed is a fact of the real disk, whatever a run works on.
  FileSystem& files = FileSystem::Default(names);
  if (!files.SameFile(program, install_folder)) return program;
  if (files.FileExists(program + "Xamo.ini") || files.DirectoryExists(program + "Multi")) {
    return program;
  }
  return path::WithTrailingDelimiter(user_folder);
}

std::string UserFolder(const char* xdg_config_home, const char* home, const Charset& names) {
  std::string config;
  if (IsAbsolute(xdg_config_home)) {
    config = xdg_config_home;
  } else {
    std::string home_folder = IsAbsolute(home) ? std::string(home) : HomeFromUserDatabase();
    if (home_folder.empty()) return std::string();
    config = path::WithTrailingDelimiter(home_folder) + ".config";
  }
  return path::WithTrailingDelimiter(
      path::FullPath(path::WithTrailingDelimiter(names.FromUtf8(config)) + kFolderName, names));
}

std::string Get(const Charset& names) {
  return Choose(sysinfo::ProgramFolder(names), names.FromUtf8(XAMO_INSTALL_BINDIR),
                UserFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), names), names);
}

}  // namespace settingsfolder
