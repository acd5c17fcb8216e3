// Name comparison shared by the two INI readers (ProfileFile, MemIniFile).
#pragma once

#include <string_view>

#include "platform/Cp932.h"

namespace initext {

/// Section and key names match without regard to case: ASCII letters are folded, the
/// trail byte of a double-byte character never is (its bytes must be equal).
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (cp932::IsLeadByte(x)) {
      // Both texts are equal up to here, so both are at a character start.
      if (x != y) return false;
      if (i + 1 < a.size()) {
        ++i;
        if (a[i] != b[i]) return false;
      }
      continue;
    }
    if (fold(x) != fold(y)) return false;
  }
  return true;
}

}  // namespace initext
