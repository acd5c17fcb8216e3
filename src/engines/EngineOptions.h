// What an engine reads of the run's settings, filled once by the run from the settings
// file (app/SettingsOptions.h) and by tests directly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Charset.h"
#include "settings/LineEnd.h"

class BufferGrowth;

/// How the dictionary files are read.
struct DictionaryFormat {
  LineEnd line_end = CRLF;  // DICT_LF
  char delimiter = ' ';     // DICT_DLMT
  /// DICT_CMNT: a line that begins with it is a comment; empty when no line is one.
  std::string comment = "//";
  bool allow_delete = false;     // DICT_ALLOW_DEL: an entry may have an empty replacement
  std::uint32_t entries = 1000;  // DICT_ENTRY: the entries the indexes are first made for
};

struct EngineOptions {
  /// MODE: 2 and 3 choose CMem2 and CMem3, every other value CMem (engines/Engine.cpp).
  std::int32_t mode = 1;
  /// The character set of the dictionaries, the lines and the names in messages.
  const Charset* charset = &Charset::Cp932();
  DictionaryFormat dictionary;
  /// IN_LF: the line end written after a replaced line, and the bytes of \n in a
  /// replacement.
  LineEnd line_end = CRLF;
  bool cut_empty_line = false;  // CUT_EMPTYLINE: a line replaced to nothing gets no line end
  bool count_list = false;      // COUNTLIST: mode 2 counts its entries only then
  bool ignore_case = false;     // IGNORE_CASE (mode 3)
  /// OUTBUF: the mode 1 work block's first size and growth step, in kilobytes.
  std::int32_t work_kb = 4;
  /// Asked before mode 1's work block grows for a line that outgrew it; null: it never
  /// grows. Not owned.
  BufferGrowth* growth = nullptr;
};
