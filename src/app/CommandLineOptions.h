// The table of the command line's options, shared by the parser (CommandLine.cpp) and the
// usage (CommandLineUsage.cpp): one row per option.
#pragma once

#include <span>
#include <string>

#include "app/CommandLine.h"

namespace commandline {

/// The groups of --help, in their order.
enum class Group { kSettings, kFiles, kMany, kOther };

struct OptionRow {
  const char* long_name;  // without "--"
  char short_name;        // 0: none
  const char* argument;   // the argument's name in --help; nullptr: takes none
  Group group;
  const char* help_en;
  const char* help_ja;
  /// What the option asks for: Run for every option that sets something.
  Request request;
  /// Sets what the option sets; false when value is not an accepted argument.
  bool (*apply)(Options& options, const std::string& value);
};

/// Every option, in the order of --help.
std::span<const OptionRow> OptionTable();

}  // namespace commandline
