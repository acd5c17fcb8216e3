// The key of a character in the mode 1 engine's character tables: every character of a
// character set has its own key, below the set's key count.
//
// CP932: a double-byte character is lead * 256 + trail, a single byte its value (65536
// keys). UTF-8: a valid sequence is its code point, a byte that is part of none is
// 0x110000 + the byte (0x110100 keys).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Charset.h"

namespace charkey {

constexpr std::uint32_t kCp932Keys = 0x10000;
constexpr std::uint32_t kUtf8Keys = 0x110100;

inline std::uint32_t KeyCount(const Charset& charset) {
  return charset.id() == Charset::Id::kUtf8 ? kUtf8Keys : kCp932Keys;
}

/// The key of the CP932 character of n bytes (1 or 2) at p.
inline std::uint32_t Cp932(const char* p, std::size_t n) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  return n == 1 ? b0 : b0 * 256u + static_cast<unsigned char>(p[1]);
}

/// The key of the UTF-8 character of n bytes at p: n as the walk by characters gave it.
inline std::uint32_t Utf8(const char* p, std::size_t n) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  if (n == 1) return b0 < 0x80 ? b0 : 0x110000u + b0;
  std::uint32_t code = b0 & (0x7Fu >> n);
  for (std::size_t i = 1; i < n; ++i) code = code << 6 | (static_cast<unsigned char>(p[i]) & 0x3Fu);
  return code;
}

}  // namespace charkey
