// The command line. Two forms exist side by side:
//
//   xamo [SETTINGS.ini]                  the plain form: the first argument, when there is
//                                        one, is the settings file (it must end in .ini);
//                                        further arguments are ignored
//   xamo OPTION... [SETTINGS.ini]        options over a settings file: each overrides the
//                                        key it names for this run (the file is unchanged)
//   xamo -d DICT [OPTION...] [FILE...]   a job without a settings file: the dictionaries
//                                        over the files, or over standard input
//
// The options count only when the first argument is an option of the table below (or
// "--"): "options come first". Any other first argument keeps the plain form, so "-V",
// "--HELP" or "x.ini --help" mean what they always meant. Exact "--help", "-h" and
// "--version" as the first argument are answered before any front-end starts.
//
// With options, getopt_long parses the whole list: options and operands may mix, "--" ends
// the options, long options must be written out in full. The first operand before "--"
// that ends in .ini (any case) is the settings file; every operand after "--" is a FILE.
// Unknown options, a missing or wrong argument and options that contradict each other are
// usage errors (exit status 2, nothing read or written).
//
// The options are one table (kOptions in CommandLine.cpp): each row names the option, its
// argument, its group and text in --help, and what it sets in Options. A new option is one
// row, and a field when it needs one.
#pragma once

#include <string>
#include <vector>

#include "platform/ProfileFile.h"

namespace commandline {

enum class Request { Run, Help, Version };

/// What kind of run the command line asks for.
enum class JobKind {
  kPlain,     // the plain form
  kSettings,  // options over a settings file (named, or Xamo.ini of the settings folder)
  kFiles,     // a job without a settings file
};

/// The parsed command line. Names are as given (UTF-8), relative ones too.
struct Options {
  /// Options of a kind of job, otherwise empty. (No default: "{}" stays the plain form's
  /// empty argument list where both could be meant.)
  explicit Options(JobKind job_kind) : kind(job_kind) {}

  JobKind kind;
  /// The plain form: the arguments after the program name, as given.
  std::vector<std::string> args;

  std::string settings;                   // kSettings: the settings file; "" = Xamo.ini
  bool relative_to_settings = false;      // --relative-to-settings
  std::vector<std::string> dictionaries;  // -d, in order
  std::vector<std::string> files;         // kFiles: the FILE operands ("-": standard input)
  std::string output;                     // -o ("-": standard output)
  std::string output_dir;                 // --output-dir
  bool in_place = false;                  // -i
  bool no_backup = false;                 // --no-backup
  bool recursive = false;                 // -r
  std::vector<std::string> include;       // --include
  std::vector<std::string> exclude;       // --exclude
  /// The keys the options set, in the order given (for one key the last counts). Over a
  /// settings file they include DICT (the first -d) and OUT (-o); -i is in_place.
  std::vector<ProfileFile::Override> overrides;

  /// Options for the plain form with these arguments.
  static Options Plain(std::vector<std::string> args);
  /// True when an option set the key (section and key as the table of keys writes them).
  bool Sets(const char* section, const char* key) const;
};

/// The outcome of parsing.
struct Parsed {
  enum class Outcome { kRun, kHelp, kVersion, kUsageError };
  Outcome outcome = Outcome::kRun;
  Options options{JobKind::kPlain};
  /// kUsageError: what is wrong, one line without the program's name (UTF-8).
  std::string error;
};

/// The request of the first argument: only exact "--help", "-h" and "--version" are
/// requests; anything else is Run.
Request Parse(const std::vector<std::string>& args);

/// Parses the arguments after the program name (not a request by Parse); usage errors in
/// Japanese when japanese.
Parsed ParseOptions(const std::vector<std::string>& args, bool japanese = false);

/// Whether the usage should be Japanese, by the rules the C library's message catalogues
/// follow: the locale name is the first non-empty of LC_ALL, LC_MESSAGES and LANG; in a
/// locale other than C or POSIX a non-empty LANGUAGE list overrides it with its first entry.
/// Arguments are the variables' values, nullptr when unset.
bool PrefersJapanese(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang);
/// PrefersJapanese for this process's environment.
bool EnvironmentPrefersJapanese();

/// The usage in UTF-8: what the program does, its forms, the options in groups with two
/// examples, where settings_file (the settings file used without an argument, UTF-8) is,
/// XAMO_UI, the exit statuses and where the manual is.
std::string Usage(bool japanese, const std::string& settings_file);

/// "xamo " and the version, with a line end.
std::string VersionText();

/// Answers a Help or Version request on standard output, the usage in the language of the
/// environment's locale. Returns the exit code: 0, or 1 when the text could not be written.
int Answer(Request request);

/// Says a usage error on standard error: "xamo: " + error and where to find the usage.
/// Returns the exit code for it, 2.
int AnswerUsageError(const std::string& error, bool japanese);

}  // namespace commandline
