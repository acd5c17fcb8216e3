// The mode 3 rule in its plain form, for tests only: the reference the engine is compared
// with. Every entry, in order, is tested on every line (converted to UTF-16 in the run's
// character set) and, when it occurs, replaces every match and counts the line; a line that
// no entry replaced goes out as its bytes. The first Test or Replace that fails ends the
// run before its line is written, as the engine's message does. Do not speed this up: its
// value is that it is obviously the rule (no literal scan, no pattern scan).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Charset.h"
#include "regex/TRegExp.h"

struct PlainEntry3 {
  std::u16string pattern;
  std::u16string replacement;
};

struct PlainMode3Result {
  std::string output;                 // every line written (LF after each but an unended last)
  std::vector<std::uint32_t> counts;  // per entry: the lines it matched
  bool failed = false;                // a Test or Replace failed; output ends before its line
  bool limit = false;                 // it failed on a limit of the matcher
};

inline PlainMode3Result PlainMode3(const std::vector<PlainEntry3>& entries,
                                   const std::string& input, bool ignore_case,
                                   const Charset& charset) {
  TRegExp re(charset.HasSurrogatePairs());
  re.SetGlobal(true);
  re.SetIgnoreCase(ignore_case);
  PlainMode3Result r;
  r.counts.assign(entries.size(), 0);
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    const bool terminated = end != std::string::npos;
    if (!terminated) end = input.size();
    const std::string bytes = input.substr(start, end - start);
    std::u16string line = charset.ToUtf16(bytes);
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      re.SetPattern(entries[i].pattern);
      const TRegExp::Result found = re.Test(line);
      std::u16string result;
      if (found == TRegExp::Result::kMatch) {
        ++r.counts[i];
        if (re.Replace(line, entries[i].replacement, &result)) {
          line.swap(result);
          changed = true;
          continue;
        }
      }
      if (found == TRegExp::Result::kNoMatch) continue;
      r.failed = true;
      r.limit = re.LastFailure() == TRegExp::Failure::kLimit;
      return r;
    }
    r.output += changed ? charset.FromUtf16(line) : bytes;
    if (terminated) r.output += "\n";
    start = end + 1;
  }
  return r;
}
