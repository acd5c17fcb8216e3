// Shift-JIS (code page 932) text: character walking and lossless conversions.
//
// Every text inside the system is a CP932 byte string. Conversions happen only at the
// edges (file names, the screen, the regular-expression engine) and are lossless: a byte
// sequence that CP932 does not define, or one whose Unicode form would come back as other
// bytes, maps to reserved private-use code points (U+F700 + byte) and back, so no byte of a
// file is ever changed by a conversion alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp932 {

/// True for the lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

/// Length of the character that starts at p: 2 for a lead byte followed by another byte
/// before end, else 1 (a lead byte that is the last byte stands alone).
/// REQUIRES: p < end.
inline std::size_t CharLength(const char* p, const char* end) {
  return (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end) ? 2 : 1;
}

/// First code point of the reserved range: byte b that cannot be converted is U+F700 + b.
constexpr char16_t kReservedBase = 0xF700;

/// CP932 -> UTF-8 (for the screen, file names, messages).
std::string ToUtf8(std::string_view text);
/// UTF-8 -> CP932. Reserved code points come back as their bytes; a character that CP932
/// cannot represent becomes '?'. Invalid UTF-8 bytes are kept as they are.
std::string FromUtf8(std::string_view text);
/// CP932 -> UTF-16 (for the regular-expression engine).
std::u16string ToUtf16(std::string_view text);
/// UTF-16 -> CP932; reserved code points come back as their bytes, a character that CP932
/// cannot represent becomes '?'.
std::string FromUtf16(std::u16string_view text);

}  // namespace cp932
