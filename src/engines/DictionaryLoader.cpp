// Tested by DictionaryLoader_test.cpp.
#include "engines/DictionaryLoader.h"

#include <cstring>

#include "fileio/LineSource.h"
#include "memory/CBag.h"
#include "platform/Charset.h"
#include "platform/TerminationSignals.h"

bool DictionaryLoader::SplitEntryLine(std::string& line, const Charset& charset, char delimiter,
                                      bool allow_delete, std::size_t* find_length,
                                      std::size_t* replace_start) {
  const std::size_t n = line.size();
  std::size_t r = 0;  // read position
  std::size_t w = 0;  // end of the find text written so far (w <= r)
  bool after_backslash = false;
  while (r < n) {
    const char c = line[r];
    const std::size_t length = charset.CharLength(line.data() + r, line.data() + n);
    if (length > 1) {
      for (std::size_t k = 0; k < length; ++k) line[w++] = line[r++];
      after_backslash = false;
      continue;
    }
    if (c == delimiter) {
      if (after_backslash) {
        line[w - 1] = delimiter;  // the escaping backslash gives way to the delimiter
        ++r;
        after_backslash = false;
        continue;
      }
      *find_length = w;
      *replace_start = r + 1;
      return w > 0 && (r + 1 < n || allow_delete);
    }
    line[w++] = c;
    after_backslash = c == '\\';
    ++r;
  }
  return false;
}

bool DictionaryLoader::IsComment(const char* line, std::uint32_t length) const {
  const std::string& marker = options_.dictionary.comment;
  return !marker.empty() && length >= marker.size() &&
         std::memcmp(line, marker.data(), marker.size()) == 0;
}

bool DictionaryLoader::ReadEntries() {
  bool first_line = true;
  for (;;) {
    if (!dict_.ReadLine(options_.dictionary.line_end)) return false;
    if (dict_.Ended()) return true;
    // A termination signal ends a long load at once, without a message, as an abort does.
    if (termsignals::Caught() != 0) return false;
    std::string_view line = dict_.Line();
    // A byte-order mark is no part of the first entry (nor of a comment marker).
    if (first_line) {
      first_line = false;
      line.remove_prefix(options_.charset->BomLength(line));
    }
    const auto length = static_cast<std::uint32_t>(line.size());
    if (length == 0 || IsComment(line.data(), length)) continue;

    line_.assign(line);
    std::size_t find_length = 0;
    std::size_t replace_start = 0;
    if (!SplitEntryLine(line_, *options_.charset, options_.dictionary.delimiter,
                        options_.dictionary.allow_delete, &find_length, &replace_start)) {
      target_.Report(EngineError::kDictionaryLine, ErrorDetail::At(dict_));
      return false;
    }
    // The replacement is unescaped where it stands; the result is never longer.
    char* replace = line_.data() + replace_start;
    std::size_t replace_length = line_.size() - replace_start;
    if (replace_length > 0) {
      replace_length = target_.ReplacementBag().Unescape(replace, replace_length, replace,
                                                         replace_length, options_.line_end);
    }
    if (!target_.StoreEntry(line_.data(), static_cast<std::uint32_t>(find_length),
                            replace_length > 0 ? replace : nullptr,
                            static_cast<std::uint32_t>(replace_length))) {
      return false;
    }
  }
}

bool DictionaryLoader::Load(std::uint64_t size, DictionaryRole role) {
  // A later dictionary finds the stores made for the first one; Prepare then adds nothing.
  const std::uint64_t bag_size = role == DictionaryRole::kOnly ? size / 4 * 3 : size;
  if (!target_.Prepare(bag_size, options_.dictionary.entries)) return false;
  if (role == DictionaryRole::kLaterOfList) target_.RaiseBagGrowth(size);
  return ReadEntries();
}
