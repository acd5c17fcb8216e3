// The mode 2 walk in its plain form, for tests only: the reference the engine is compared
// with. The entries of each first byte form a bucket in dictionary order; at a position
// whose byte has a bucket its entries are tried one by one (length check, then a byte
// comparison; in UTF-8 also: a walk by characters from the position ends where the match
// does) and the first that matches is written; otherwise one character is copied. Do not
// speed this up: its value is that it is obviously the rule.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Charset.h"
#include "platform/Cp932.h"

struct PlainEntry {
  std::string find;  // not empty
  std::string replace;
};

struct PlainLineResult {
  std::string text;      // what was written for the line (also when it failed)
  bool written = false;  // something was written (decides the line end under CUT_EMPTYLINE)
  bool failed = false;   // the line ends inside a double-byte character
  std::vector<std::uint32_t> positions;  // positions whose byte has a bucket, in order
};

/// Replaces one line; counts[i] (sized like entries) grows for every match of entry i.
inline PlainLineResult PlainMode2Line(const std::vector<PlainEntry>& entries, std::string_view line,
                                      std::vector<std::uint32_t>& counts,
                                      const Charset& charset = Charset::Cp932()) {
  const bool utf8 = &charset == &Charset::Utf8();
  const char* end = line.data() + line.size();
  auto ends_whole = [&](std::size_t pos, std::size_t n) {
    std::size_t q = pos;
    while (utf8 && q < pos + n) q += charset.CharLength(line.data() + q, end);
    return !utf8 || q == pos + n;
  };
  std::vector<std::vector<std::size_t>> buckets(256);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    buckets[static_cast<unsigned char>(entries[i].find[0])].push_back(i);
  }
  PlainLineResult result;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const auto b = static_cast<unsigned char>(line[pos]);
    if (!buckets[b].empty()) {
      result.positions.push_back(static_cast<std::uint32_t>(pos));
      const std::size_t rest = line.size() - pos;
      bool matched = false;
      for (std::size_t i : buckets[b]) {
        const std::string& find = entries[i].find;
        if (find.size() <= rest && std::memcmp(line.data() + pos, find.data(), find.size()) == 0 &&
            ends_whole(pos, find.size())) {
          result.text += entries[i].replace;
          if (!entries[i].replace.empty()) result.written = true;
          pos += find.size();
          ++counts[i];
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    std::size_t n = 1;
    if (utf8) {
      n = charset.CharLength(line.data() + pos, end);
    } else if (cp932::IsLeadByte(b)) {
      n = 2;
      if (pos + 2 > line.size()) {
        result.failed = true;
        return result;
      }
    }
    result.text.append(line.data() + pos, n);
    result.written = true;
    pos += n;
  }
  return result;
}
