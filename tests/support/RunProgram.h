// Runs the built program as a user would, in console mode, and captures what it says.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RunResult {
  int exitCode = -1;
  std::string out;         // standard output
  std::string err;         // standard error: the boxes as "KIND: TEXT" lines
  long maxResidentKb = 0;  // the program's peak resident memory
};

struct RunOptions {
  std::vector<std::string> args;                         // arguments after the program name
  std::string cwd;                                       // working folder ("" = the test's)
  std::string input;                                     // standard input (answers to questions)
  std::string program;                                   // program to run ("" = the built xamo)
  std::vector<std::pair<std::string, std::string>> env;  // extra environment
  int timeoutSeconds = 60;
};

RunResult RunXamo(const RunOptions& options);

/// Copies the built program into folder (so that Xamo.ini, Multi and autoexec.lst beside
/// it are the test's own) and returns the copy's path.
std::string CopyProgramTo(const std::string& folder);
