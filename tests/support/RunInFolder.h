// The end-to-end suites' shared steps: a settings file's text, and a run of the built
// program in a test's folder in the terminal front-end (RunProgram.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

/// The parts of a settings file; each part's lines carry their own line ends.
struct SettingsText {
  std::string file;     // [File] lines after IN, DICT and OUT
  std::string format;   // [Format] lines
  std::string message;  // [Message] lines
  std::string in = "in.txt";
  std::string dict = "dict.txt";
  std::string out = "out.txt";
};

/// "[File]\r\nIN=<in>\r\nDICT=<dict>\r\nOUT=<out>\r\n" + file + "[Format]\r\n" + format +
/// "[Message]\r\n" + message.
std::string Settings(const SettingsText& text);

/// Runs the built program (or program) in dir with args, input on its standard input.
RunResult RunIn(const TempDir& dir, const std::vector<std::string>& args = {"x.ini"},
                const std::string& input = "", const std::string& program = "");

/// Every file below folder (symlinks as "-> target") by its name relative to folder, with
/// its bytes: two snapshots are equal when nothing was written, renamed or deleted.
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);
