// UTF-8 as a row of the charset table (platform/CharsetTable.h): its names, its
// conversions, and how text of it is walked by characters, compiled into the loops that
// walk it.
//
// A character is one complete, valid sequence (platform/Utf8.h); every byte that is part of
// none is a character of its own. So a byte alone may join with the bytes put in or left
// beside it into a sequence, and a match must end where a character ends, not only begin
// where one begins. In valid text every byte that is not a continuation byte (10xxxxxx)
// begins a character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Utf8.h"

struct Utf8Traits {
  // The table's row.

  static constexpr const char* kName = "UTF-8";
  /// The values of CHARSET that name it (compared in upper case).
  static constexpr std::array<std::string_view, 2> kSettingNames = {"UTF-8", "UTF8"};
  /// EF BB BF at the start of a file is no part of its first line.
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  /// A character above U+FFFF is a surrogate pair in the UTF-16 form.
  static constexpr bool kSurrogatePairs = true;
  static std::string ToUtf8(std::string_view text) { return std::string(text); }
  static std::string FromUtf8(std::string_view text) { return std::string(text); }
  static std::u16string ToUtf16(std::string_view text) { return utf8::ToUtf16(text); }
  static std::string FromUtf16(std::u16string_view text) { return utf8::FromUtf16(text); }

  // Characters.

  /// The longest character.
  static constexpr std::size_t kMaxCharBytes = 4;
  /// Characters are not a lead byte with the byte after it (see Cursor).
  static constexpr bool kLeadTrail = false;
  /// In valid text a byte begins a character exactly when it is no continuation byte.
  static constexpr bool kSelfSynchronizing = true;

  static bool IsLead(unsigned char) { return false; }

  /// utf8::CharLength, with the common cases inline: ASCII, and the three-byte sequences
  /// that are always valid (E1-EC and EE, which cover the Japanese scripts and CJK
  /// ideographs, followed by two continuation bytes). REQUIRES: p < end.
  static std::size_t CharLength(const char* p, const char* end) {
    const auto b0 = static_cast<unsigned char>(*p);
    if (b0 < 0x80) return 1;
    if (((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE) && end - p >= 3 &&
        (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(p[2]) & 0xC0) == 0x80) {
      return 3;
    }
    return utf8::MultiByteLength(p, end);
  }

  /// Keys number the characters: a valid sequence is its code point, a byte that is part of
  /// none 0x110000 + the byte; every key is below kKeyCount.
  static constexpr std::uint32_t kKeyCount = 0x110100;
  /// The key of the character of n bytes at p, n as CharLength gave it.
  static std::uint32_t Key(const char* p, std::size_t n) {
    const auto b0 = static_cast<unsigned char>(p[0]);
    if (n == 1) return b0 < 0x80 ? b0 : 0x110000u + b0;
    std::uint32_t code = b0 & (0x7Fu >> n);
    for (std::size_t i = 1; i < n; ++i) {
      code = code << 6 | (static_cast<unsigned char>(p[i]) & 0x3Fu);
    }
    return code;
  }

  /// Every character has a key.
  static bool HasKey(const char*, std::size_t) { return true; }

  /// Calls f(key) for every character of text, walked from its start (every one has a key).
  template <class F>
  static void ForEachKey(const char* text, std::size_t length, F&& f) {
    const char* end = text + length;
    for (const char* p = text; p < end;) {
      const std::size_t n = CharLength(p, end);
      f(Key(p, n));
      p += n;
    }
  }

  /// Whether text, put into a line or cut out of it, can join with the bytes around it
  /// into other characters: it is not valid throughout.
  static bool Joins(const char* text, std::size_t length) { return !utf8::IsWhole(text, length); }
  /// Whether a line holds bytes that are part of no character, which text put in beside
  /// them, or the text around a part cut out, can join.
  static bool HasLooseBytes(const char* text, std::size_t length) {
    return !utf8::IsWhole(text, length);
  }

  /// In a valid line: the first character start at or after pos; length when there is none.
  static std::size_t StartAtOrAfter(const char* line, std::size_t length, std::size_t pos) {
    while (pos < length && (static_cast<unsigned char>(line[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
  }

  /// Tells which positions of a line begin a character of the walk from the last start it
  /// knows: a position begins one when no valid sequence begun at most three bytes before
  /// it, at or after the known start, reaches over it. Only a continuation byte can be
  /// inside a sequence, and a sequence is valid only when complete, so the line's length is
  /// needed; the line's end is a start.
  class Cursor {
   public:
    /// start begins a character.
    void Reset(std::size_t start) { known_ = start; }
    /// Whether pos begins a character of the line of length bytes at line.
    /// REQUIRES: pos at or after the last start given to Reset.
    bool IsStart(const char* line, std::size_t length, std::size_t pos) const {
      return StartOfWalkFrom(line, length, known_, pos);
    }
    /// Whether an occurrence of bytes [start, end) that begins a character also ends at one
    /// of the walk from its start.
    static bool EndsAt(const char* line, std::size_t length, std::size_t start, std::size_t end) {
      return StartOfWalkFrom(line, length, start, end);
    }

   private:
    static bool StartOfWalkFrom(const char* line, std::size_t length, std::size_t from,
                                std::size_t pos) {
      if (pos >= length || (static_cast<unsigned char>(line[pos]) & 0xC0) != 0x80) return true;
      for (std::size_t q = pos > from + 3 ? pos - 3 : from; q < pos; ++q) {
        if (CharLength(line + q, line + length) > pos - q) return false;
      }
      return true;
    }

    std::size_t known_ = 0;
  };
};
