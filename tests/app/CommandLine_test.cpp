/*
 * Tests for the command line: Parse picks a help, version or run request from the first argument
 * alone; ParseOptions turns the arguments into a job kind, settings overrides, files and choices,
 * or into a one-line usage error. PrefersJapanese picks the message language from the locale
 * variables, and Usage and VersionText give the help and version texts. Answer writes one of them
 * and its exit status is checked in a child process whose standard output cannot be written.
 */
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

// Only the first argument decides, and only when it matches exactly: {"--version", "--help"} is
// Version because "--version" comes first, and a settings path first makes any later "--help" part
// of an ordinary run.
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

using commandline::JobKind;
using Outcome = commandline::Parsed::Outcome;

// Flattens the overrides into "Section.KEY=value;" in the order they were given, so a row's
// expected string checks both the keys and their order.
std::string Keys(const commandline::Options& o) {
  std::string keys;
  for (const auto& k : o.overrides) keys += k.section + "." + k.key + "=" + k.value + ";";
  return keys;
}

// Each name is followed by ";", so an empty list gives "" and a row can tell no files from one
// empty name.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + ";";
  return text;
}

// Which command line a list of arguments is: the options apply only when the first argument
// is one of them (or --); otherwise the plain one keeps every argument as it was given.
TEST(CommandLineTest, OptionsCountOnlyWhenTheyComeFirst) {
  // Only a first argument that is a known option, or "--", turns on option parsing; a near miss
  // such as "--quie" or "-V" leaves the whole line plain, with no usage error.
  struct Row {
    std::vector<std::string> args;
    JobKind kind;
  };
  const Row rows[] = {
      {{}, JobKind::kPlain},
      {{"x.ini", "-q"}, JobKind::kPlain},
      {{"-V"}, JobKind::kPlain},
      {{"--HELP"}, JobKind::kPlain},
      {{"-help"}, JobKind::kPlain},
      {{"--v"}, JobKind::kPlain},
      {{"--quie"}, JobKind::kPlain},  // no abbreviation makes it an option
      {{"-i.ini"}, JobKind::kPlain},  // "." is no option: a settings file's name
      {{"--foo", "x.ini"}, JobKind::kPlain},
      {{"-q"}, JobKind::kSettings},
      {{"-qi", "x.ini"}, JobKind::kSettings},
      {{"--quiet", "x.ini"}, JobKind::kSettings},
      {{"--mode=2", "x.ini"}, JobKind::kSettings},
      {{"-m2", "x.ini"}, JobKind::kSettings},
      {{"--"}, JobKind::kSettings},
      {{"-d", "d.txt"}, JobKind::kFiles},
      {{"-dd.txt", "a.txt"}, JobKind::kFiles},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.empty() ? "(none)" : row.args[0]);
    const commandline::Parsed p = commandline::ParseOptions(row.args);
    EXPECT_EQ(Outcome::kRun, p.outcome) << p.error;
    EXPECT_EQ(row.kind, p.options.kind);
    // Only the plain kind promises to keep the arguments unchanged; the other kinds turn them into
    // options and files.
    if (row.kind == JobKind::kPlain) {
      EXPECT_EQ(row.args, p.options.args);
    }
  }
}

// What the options set: the keys over the settings file in the order given (the last one
// for a key counts when they are read), the files and the outputs of a job without one.
TEST(CommandLineTest, OptionsSetTheirKeysAndFiles) {
  // The Row's in_place defaults to false, so only rows that expect -i need to set it.
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string settings;
    std::string keys;
    std::string files;
    bool in_place = false;
  };
  // In these rows "-q" sets both Message.END=OFF and Message.PROGRESS=OFF, "-o -" becomes
  // File.OUT=/dev/stdout, and only the first of two -d options becomes File.DICT. "--set
  // format.dict_cmnt=#" comes out as Format.DICT_CMNT, and with no operand the settings path stays
  // "".
  const Row rows[] = {
      {"every key option over a settings file",
       {"-m", "2", "-e", "UTF-8", "--line-end", "lf", "--delimiter", ",", "--ignore-case",
        "--count-list", "--no-backup", "-q", "job.INI"},
       "job.INI",
       "File.MODE=2;Format.CHARSET=UTF-8;Format.IN_LF=lf;Format.DICT_DLMT=,;"
       "Format.IGNORE_CASE=TRUE;File.COUNTLIST=YES;File.IFSAME=NOBACKUP;Message.END=OFF;"
       "Message.PROGRESS=OFF;",
       ""},
      {"--set reaches any key, named in any case",
       {"--set", "format.dict_cmnt=#", "--set=Message.SHOWCOUNT=-1", "x.ini"},
       "x.ini",
       "Format.DICT_CMNT=#;Message.SHOWCOUNT=-1;",
       ""},
      {"-o and the first -d are OUT and DICT over a settings file",
       {"-o", "-", "-d", "a.txt", "-d", "b.txt", "x.ini"},
       "x.ini",
       "File.OUT=/dev/stdout;File.DICT=a.txt;",
       ""},
      {"-i is in place", {"-i", "x.ini"}, "x.ini", "", "", true},
      {"options and operands mix",
       {"-q", "x.ini", "-m", "3"},
       "x.ini",
       "Message.END=OFF;Message.PROGRESS=OFF;File.MODE=3;",
       ""},
      {"no operand: the default settings file", {"-m", "1"}, "", "File.MODE=1;", ""},
      {"a job without settings reads standard input", {"-d", "d.txt"}, "", "", "-;"},
      {"its files in order", {"-d", "d.txt", "b.txt", "-", "a.ini"}, "", "", "b.txt;-;a.ini;"},
      {"an .ini after -- is a file",
       {"-d", "d.txt", "-i", "--", "x.ini", "-q"},
       "",
       "",
       "x.ini;-q;",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const commandline::Parsed p = commandline::ParseOptions(row.args);
    // ASSERT rather than EXPECT, so that a row that fails to parse does not go on to compare
    // options that were never filled.
    ASSERT_EQ(Outcome::kRun, p.outcome) << p.error;
    EXPECT_EQ(row.settings, p.options.settings);
    EXPECT_EQ(row.keys, Keys(p.options));
    EXPECT_EQ(row.files, Joined(p.options.files));
    EXPECT_EQ(row.in_place, p.options.in_place);
  }
}

// Every usage error is told in one line; nothing else is decided.
TEST(CommandLineTest, UsageErrors) {
  // Each row is a usage error checked by its exact text. The same mistake can give different texts
  // by job kind: "--" before x.ini makes x.ini a file, so the error asks for a dictionary.
  struct Row {
    std::vector<std::string> args;
    const char* error;
  };
  const Row rows[] = {
      {{"-q", "--foo"}, "unknown option '--foo'"},
      {{"-q", "--quie"}, "unknown option '--quie'"},
      {{"-q", "--dict=d.txt", "--in=x"}, "unknown option '--in'"},
      {{"-q", "-V"}, "unknown option '-V'"},
      {{"-d"}, "option '-d' needs an argument (FILE)"},
      {{"-q", "--output"}, "option '--output' needs an argument (FILE)"},
      {{"-q", "--quiet=yes"}, "option '--quiet' takes no argument"},
      {{"-m", "4"}, "option '--mode' does not take '4'"},
      {{"-e", "latin1"}, "option '--charset' does not take 'latin1'"},
      {{"--line-end", "lfcr"}, "option '--line-end' does not take 'lfcr'"},
      {{"--set", "File.MODE"},
       "--set takes SECTION.KEY=VALUE with a key of the settings file, not 'File.MODE'"},
      {{"--set", "File.COLOUR=1"},
       "--set takes SECTION.KEY=VALUE with a key of the settings file, not 'File.COLOUR=1'"},
      {{"-q", "a.txt"},
       "replacing 'a.txt' needs a dictionary (-d DICT); a settings file ends in .ini and comes "
       "before --"},
      {{"--", "x.ini"},
       "replacing 'x.ini' needs a dictionary (-d DICT); a settings file ends in .ini and comes "
       "before --"},
      {{"-q", "x.ini", "a.txt"},
       "a settings file takes no FILE: 'a.txt' (a file ending in .ini can be given after --)"},
      {{"-r", "x.ini"},
       "option '-r' is for jobs without a settings file (xamo -d DICT ... FILE...)"},
      {{"-i", "-o", "o.txt", "x.ini"}, "options '-i' and '-o' cannot be used together"},
      {{"-d", "d", "-i", "-o", "o.txt", "a"}, "options '-i' and '-o' cannot be used together"},
      {{"-d", "d", "-o", "o", "--output-dir", "x", "a"},
       "options '-o' and '--output-dir' cannot be used together"},
      {{"-d", "d", "-o", "o.txt", "a", "b"},
       "option '-o' takes one input; for several use --output-dir or -i"},
      {{"-d", "d", "-o", "o.txt", "-r", "dir"},
       "option '-o' takes one input; for several use --output-dir or -i"},
      {{"-d", "d", "-i"}, "option '-i' cannot work on standard input (-)"},
      {{"-d", "d", "-i", "a", "-"}, "option '-i' cannot work on standard input (-)"},
      {{"-d", "d", "--output-dir", "o"}, "option '--output-dir' cannot work on standard input (-)"},
      {{"-d", "d", "-", "-"}, "standard input (-) is given twice"},
      {{"-d", "d", "-r"}, "option '-r' needs a FOLDER"},
      {{"-d", "d", "--include", "*.txt", "a"}, "option '--include' needs -r"},
      {{"-d", "d", "--relative-to-settings"},
       "option '--relative-to-settings' needs a settings file"},
      {{"-d", "d", "--set", "File.OUT=x", "a"},
       "--set File.OUT is given by the FILE operands, -d and -o in a job without a settings file"},
      {{"-d", "a", "--set", "File.DICT=b", "x.ini"},
       "options '--set File.DICT' and '-d' cannot be used together"},
  };
  for (const Row& row : rows) {
    // Every row has at least one argument, so back() is defined; the last argument tells the rows
    // apart in a failure's trace.
    SCOPED_TRACE(row.args.back());
    const commandline::Parsed p = commandline::ParseOptions(row.args);
    EXPECT_EQ(Outcome::kUsageError, p.outcome);
    EXPECT_EQ(row.error, p.error);
  }
  // In Japanese too.
  EXPECT_EQ("不明なオプション '--foo'", commandline::ParseOptions({"-q", "--foo"}, true).error);
}

// --help and --version end the parse wherever they come among the options. In the first case the
// "--foo" after "--help" is never reported as unknown.
TEST(CommandLineTest, HelpAndVersionAmongTheOptions) {
  EXPECT_EQ(Outcome::kHelp, commandline::ParseOptions({"-q", "--help", "--foo"}).outcome);
  EXPECT_EQ(Outcome::kHelp, commandline::ParseOptions({"-q", "-h"}).outcome);
  EXPECT_EQ(Outcome::kVersion, commandline::ParseOptions({"-d", "d", "--version"}).outcome);
}

// Row fields are LANGUAGE, LC_ALL, LC_MESSAGES and LANG. An empty value counts as unset, LC_ALL
// beats LC_MESSAGES beats LANG, and only the language code "ja" counts ("jv_ID" does not). C,
// C.UTF-8 and POSIX mean English. LANGUAGE's first entry overrides the locale, except under a C
// locale.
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
  // For each language the text must start with "xamo ", name each listed fact, show the settings
  // path on a line of its own indented by two spaces, keep no "%VERSION%" placeholder and end with
  // a newline.
  for (bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    const std::string usage = commandline::Usage(japanese, settings);
    EXPECT_EQ(0u, usage.rfind("xamo ", 0)) << usage;
    for (const char* part : {"xamo [", "--help | -h | --version", "XAMO_UI=qt", "XAMO_UI=console",
                             "DISPLAY", "Multi/autoexec.lst", "man xamo", "xamo.1"}) {
      EXPECT_NE(std::string::npos, usage.find(part)) << part;
    }
    // The path holds "%MANUAL%", so this also shows that placeholders are not replaced inside the
    // path.
    EXPECT_NE(std::string::npos, usage.find("\n  " + settings + "\n")) << usage;
    EXPECT_EQ(std::string::npos, usage.find("%VERSION%"));
    EXPECT_EQ('\n', usage.back());
  }
  EXPECT_NE(std::string::npos, commandline::Usage(true, settings).find("使い方"));
  EXPECT_NE(std::string::npos, commandline::Usage(false, settings).find("Usage"));
}

// The version is three dot-separated numbers after "xamo " and ends with exactly one newline.
TEST(CommandLineTest, VersionIsOneLine) {
  EXPECT_TRUE(
      std::regex_match(commandline::VersionText(), std::regex("xamo [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << commandline::VersionText();
}

// A usage that cannot be written (a full disk, a closed pipe) is a failure, not a silent 0.
TEST(CommandLineTest, AnswerFailsWhenStandardOutputCannotBeWritten) {
  // Each request runs in a forked child, so redirecting its stdout to /dev/full (where every write
  // fails) and its stderr to /dev/null does not touch the test process. Exit code 99 marks a
  // redirection that failed, to keep it apart from the expected 1.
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
    // Checking WIFEXITED first keeps a child killed by a signal from being read as an exit status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
  }
}

}  // namespace
