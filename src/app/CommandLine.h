// The command line's own requests, answered before any front-end starts: --help (or -h)
// prints a short usage and --version the version, both on standard output. Only the first
// argument is looked at, as for a run; every other first argument is a settings path.
#pragma once

#include <string>
#include <vector>

namespace commandline {

enum class Request { Run, Help, Version };

/// What the arguments after the program name ask for. Only exact "--help", "-h" and
/// "--version" as the first argument are requests; anything else is Run.
Request Parse(const std::vector<std::string>& args);

/// Whether the usage should be Japanese, by the rules the C library's message catalogues
/// follow: the locale name is the first non-empty of LC_ALL, LC_MESSAGES and LANG; in a
/// locale other than C or POSIX a non-empty LANGUAGE list overrides it with its first entry.
/// Arguments are the variables' values, nullptr when unset.
bool PrefersJapanese(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang);

/// The usage in UTF-8: what the program does, how it is called, where settings_file (the
/// settings file used without an argument, UTF-8) is, XAMO_UI, the exit codes and where
/// the manual is.
std::string Usage(bool japanese, const std::string& settings_file);

/// "xamo " and the version, with a line end.
std::string VersionText();

/// Answers a Help or Version request on standard output, the usage in the language of the
/// environment's locale. Returns the exit code: 0, or 1 when the text could not be written.
int Answer(Request request);

}  // namespace commandline
