// CP932 (Shift-JIS) as a row of the charset table (platform/CharsetTable.h): its names,
// its conversions, and how text of it is walked by characters, compiled into the loops
// that walk it.
//
// A character is a lead byte (0x81-0x9F, 0xE0-0xFC) with the byte after it, whatever that
// byte is, or a single byte. A lead byte that is the last byte of a text is a character of
// its own there, which nothing can match: it has no key, and a line that ends with it ends
// inside a character. Every byte of a text belongs to exactly one character of the walk
// from its start, so putting whole characters in or cutting them out never moves the
// boundaries before them; only a text that ends with a lone lead byte joins with what
// follows.
//
//   41 82 A0 88 9F 88 9F | 41      at the bar: four lead-range bytes back to 41, a start
//   41 82 A0 88 9F 88 | 9F 41      at the bar: three, the trail byte of 88
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Cp932.h"

struct Cp932Traits {
  // The table's row.

  static constexpr const char* kName = "CP932";
  /// The values of CHARSET that name it (compared in upper case).
  static constexpr std::array<std::string_view, 3> kSettingNames = {"CP932", "SJIS", "SHIFT_JIS"};
  /// Files have no byte-order mark.
  static constexpr std::string_view kByteOrderMark = "";
  /// No character lies above U+FFFF: no surrogate pairs in the UTF-16 form.
  static constexpr bool kSurrogatePairs = false;
  static std::string ToUtf8(std::string_view text) { return cp932::ToUtf8(text); }
  static std::string FromUtf8(std::string_view text) { return cp932::FromUtf8(text); }
  static std::u16string ToUtf16(std::string_view text) { return cp932::ToUtf16(text); }
  static std::string FromUtf16(std::u16string_view text) { return cp932::FromUtf16(text); }

  // Characters.

  /// The longest character.
  static constexpr std::size_t kMaxCharBytes = 2;
  /// A character is a lead byte with the byte after it or one byte (the engines then find
  /// character starts by counting lead bytes back, see Cursor).
  static constexpr bool kLeadTrail = true;
  /// In UTF-8 every byte that is not 10xxxxxx begins a character of valid text; CP932 has no
  /// such property.
  static constexpr bool kSelfSynchronizing = false;

  /// Whether b takes the byte after it as its trail.
  static bool IsLead(unsigned char b) { return cp932::IsLeadByte(b); }

  /// Length of the character that starts at p (1 or 2). REQUIRES: p < end.
  static std::size_t CharLength(const char* p, const char* end) {
    return cp932::CharLength(p, end);
  }

  /// Keys number the characters: a single byte is its value, a double-byte character
  /// lead * 256 + trail; every key is below kKeyCount.
  static constexpr std::uint32_t kKeyCount = 0x10000;
  /// The key of the character of n bytes at p.
  static std::uint32_t Key(const char* p, std::size_t n) {
    const auto b0 = static_cast<unsigned char>(p[0]);
    return n == 1 ? b0 : b0 * 256u + static_cast<unsigned char>(p[1]);
  }

  /// Whether the character of n bytes at p has a key: a lead byte alone (one that ends its
  /// text) has none, so nothing matches it.
  static bool HasKey(const char* p, std::size_t n) {
    return n != 1 || !IsLead(static_cast<unsigned char>(*p));
  }

  /// Calls f(key) for every character of text, walked from its start, that something can
  /// match: a lead byte that ends the text gives none.
  template <class F>
  static void ForEachKey(const char* text, std::size_t length, F&& f) {
    std::size_t i = 0;
    while (i < length) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (IsLead(b)) {
        if (i + 1 == length) return;
        f(b * 256u + static_cast<unsigned char>(text[i + 1]));
        i += 2;
      } else {
        f(std::uint32_t{b});
        i += 1;
      }
    }
  }

  /// Whether text, put into a line or cut out of it, can join with the bytes around it
  /// into other characters: walked on its own it ends with a lone lead byte.
  static bool Joins(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length) i += IsLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    return i > length;
  }
  /// Whether a line holds bytes that are part of no character, which text put in beside
  /// them can join: never in CP932.
  static bool HasLooseBytes(const char*, std::size_t) { return false; }

  /// A character start of the walk from the start of the line at or after pos, found from
  /// the bytes at pos - 1 on (the position after a byte that is no lead byte always begins
  /// a character); length when there is none. REQUIRES: 0 < pos <= length.
  static std::size_t StartAtOrAfter(const char* line, std::size_t length, std::size_t pos) {
    std::size_t i = pos - 1;
    while (i < length && IsLead(static_cast<unsigned char>(line[i]))) ++i;
    return i < length ? i + 1 : length;
  }

  /// Tells which positions of a line begin a character, for positions asked in ascending
  /// order, without walking every character from the start: a position begins one exactly
  /// when the lead-range bytes right before it, back to a byte that is none or to the last
  /// start known, are even in number. No byte is looked at twice however long a run of
  /// lead bytes is.
  class Cursor {
   public:
    /// start begins a character.
    void Reset(std::size_t start) { known_ = start; }
    /// Whether pos begins a character of the line of length bytes at line (pos may be the
    /// length: false then means the line ends inside a character).
    /// REQUIRES: pos at or after the last start given to Reset and every pos asked before.
    bool IsStart(const char* line, std::size_t, std::size_t pos) {
      std::size_t j = pos;
      while (j > known_ && IsLead(static_cast<unsigned char>(line[j - 1]))) --j;
      const bool start = ((pos - j) & 1) == 0;
      // Not a start: pos is a trail byte, so the next position is one.
      known_ = start ? pos : pos + 1;
      return start;
    }
    /// Whether an occurrence of bytes [start, end) that begins a character ends at one. A
    /// find text is whole characters, so it does.
    static bool EndsAt(const char*, std::size_t, std::size_t, std::size_t) { return true; }

   private:
    std::size_t known_ = 0;
  };
};
