#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

using commandline::Request;

TEST(CommandLineTest, OnlyAnExactFirstArgumentIsARequest) {
  struct Row {
    std::vector<std::string> args;
    Request request;
  };
  const Row rows[] = {
      {{}, Request::Run},
      {{"--help"}, Request::Help},
      {{"-h"}, Request::Help},
      {{"--version"}, Request::Version},
      {{"--help", "x.ini"}, Request::Help},
      {{"--version", "--help"}, Request::Version},
      // A settings path first: the rest is ignored, as for any run.
      {{"x.ini", "--help"}, Request::Run},
      {{"x.ini", "--version"}, Request::Run},
      // Near misses are settings paths, which then fail the .ini rule.
      {{"--HELP"}, Request::Run},
      {{"-help"}, Request::Run},
      {{"-H"}, Request::Run},
      {{"--h"}, Request::Run},
      {{"-v"}, Request::Run},
      {{"--version=1"}, Request::Run},
      {{"--"}, Request::Run},
      {{""}, Request::Run},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.empty() ? "(none)" : row.args[0]);
    EXPECT_EQ(row.request, commandline::Parse(row.args));
  }
}

TEST(CommandLineTest, LanguageFollowsTheLocaleVariables) {
  struct Row {
    const char* name;
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    bool japanese;
  };
  const Row rows[] = {
      {"nothing set", nullptr, nullptr, nullptr, nullptr, false},
      {"LANG", nullptr, nullptr, nullptr, "ja_JP.UTF-8", true},
      {"LANG without country", nullptr, nullptr, nullptr, "ja", true},
      {"LANG English", nullptr, nullptr, nullptr, "en_US.UTF-8", false},
      {"LANG of another language starting with j", nullptr, nullptr, nullptr, "jv_ID", false},
      {"LC_MESSAGES over LANG", nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false},
      {"LC_ALL over both", nullptr, "ja_JP.eucJP", "en_US.UTF-8", "en_US.UTF-8", true},
      {"empty LC_ALL does not count", nullptr, "", nullptr, "ja_JP.UTF-8", true},
      {"C locale", nullptr, "C", nullptr, "ja_JP.UTF-8", false},
      {"C.UTF-8 locale", nullptr, "C.UTF-8", nullptr, "ja_JP.UTF-8", false},
      {"POSIX locale", nullptr, nullptr, nullptr, "POSIX", false},
      {"LANGUAGE overrides a locale", "ja:en", nullptr, nullptr, "en_US.UTF-8", true},
      {"LANGUAGE's first entry counts", "en:ja", nullptr, nullptr, "ja_JP.UTF-8", false},
      {"LANGUAGE is ignored in the C locale", "ja", "C.UTF-8", nullptr, nullptr, false},
      {"empty LANGUAGE", "", nullptr, nullptr, "ja_JP.UTF-8", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.japanese,
              commandline::PrefersJapanese(row.language, row.lc_all, row.lc_messages, row.lang));
  }
}

// Both languages tell the same facts: how to call the program, the settings file it uses,
// the front-end switch, the exit codes and the manual.
TEST(CommandLineTest, UsageTellsTheFactsInBothLanguages) {
  // A folder name that looks like a placeholder must come out as it is.
  const std::string settings = "/home/ユーザ/%MANUAL%/xamo/Xamo.ini";
  for (bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    const std::string usage = commandline::Usage(japanese, settings);
    EXPECT_EQ(0u, usage.rfind("xamo ", 0)) << usage;
    for (const char* part : {"xamo [", "--help | -h | --version", "XAMO_UI=qt", "XAMO_UI=console",
                             "DISPLAY", "Multi/autoexec.lst", "man xamo", "xamo.1"}) {
      EXPECT_NE(std::string::npos, usage.find(part)) << part;
    }
    EXPECT_NE(std::string::npos, usage.find("\n  " + settings + "\n")) << usage;
    EXPECT_EQ(std::string::npos, usage.find("%VERSION%"));
    EXPECT_EQ('\n', usage.back());
  }
  EXPECT_NE(std::string::npos, commandline::Usage(true, settings).find("使い方"));
  EXPECT_NE(std::string::npos, commandline::Usage(false, settings).find("Usage"));
}

TEST(CommandLineTest, VersionIsOneLine) {
  EXPECT_TRUE(
      std::regex_match(commandline::VersionText(), std::regex("xamo [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << commandline::VersionText();
}

// A usage that cannot be written (a full disk, a closed pipe) is a failure, not a silent 0.
TEST(CommandLineTest, AnswerFailsWhenStandardOutputCannotBeWritten) {
  for (Request request : {Request::Help, Request::Version}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (std::freopen("/dev/full", "w", stdout) == nullptr) _exit(99);
      if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(99);
      _exit(commandline::Answer(request));
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
  }
}

}  // namespace
