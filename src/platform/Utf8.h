// UTF-8 text: character walking and lossless conversions, the counterpart of cp932:: for
// runs whose files are UTF-8.
//
// A character is one complete, valid UTF-8 sequence (shortest form, no surrogate, at most
// U+10FFFF); every byte that is not part of one is a character of its own. Conversions to
// UTF-16 are lossless in the same way as cp932::'s: each byte that is not part of a valid
// sequence maps to the reserved code point U+F700 + byte and comes back as that byte. So
// that the way back stays exact, a sequence that encodes one of those reserved points
// itself (U+F780-U+F7FF, EF 9E 80 - EF 9F BF) counts as three single bytes, in the walk and
// in the conversions alike: every engine then sees the same characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Cp932.h"

namespace utf8 {

/// Length of the well-formed sequence at p, or 0 when the bytes there are not one (a stray
/// continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF, a truncated
/// sequence). Reserved points are not set apart here.
/// REQUIRES: p < end and *p >= 0x80.
std::size_t SequenceLength(const unsigned char* p, const unsigned char* end);
/// Length of the run of ASCII bytes at the start of [p, end) (ASCII is the same in CP932).
std::size_t AsciiRun(const unsigned char* p, const unsigned char* end);
/// The code point of a well-formed sequence of the given length.
char32_t Decode(const unsigned char* p, std::size_t length);
/// Appends the UTF-8 bytes of code point c.
void Append(std::string& out, char32_t c);

/// Length of the valid multi-byte sequence at p, or 1 when the bytes there are not one
/// (or encode a reserved point).
/// REQUIRES: p < end and *p >= 0x80.
std::size_t MultiByteLength(const char* p, const char* end);

/// Length of the character that starts at p: 1 for ASCII and for a byte that does not begin
/// a valid sequence, else the length of the sequence (2-4).
/// REQUIRES: p < end.
inline std::size_t CharLength(const char* p, const char* end) {
  return static_cast<unsigned char>(*p) < 0x80 ? 1 : MultiByteLength(p, end);
}

/// True when every byte of text is part of a valid sequence (no byte is a character of
/// its own unless it is ASCII): then no character can straddle the place where a text of
/// whole characters is cut out of it or a valid one put in.
bool IsWhole(const char* text, std::size_t length);

/// First code point of the reserved range, shared with CP932: byte b that is not part of a
/// valid sequence is U+F700 + b.
constexpr char16_t kReservedBase = cp932::kReservedBase;

/// UTF-8 -> UTF-16 (for the regular-expression engine): one code unit per character, two
/// (a surrogate pair) for a character beyond U+FFFF.
std::u16string ToUtf16(std::string_view text);
/// UTF-16 -> UTF-8; reserved code points come back as their bytes, an unpaired surrogate
/// becomes '?'.
std::string FromUtf16(std::u16string_view text);

}  // namespace utf8
