// The character set of a run: how its texts (settings values, paths, dictionaries, input,
// lists) are walked by characters and converted at the edges.
//
// Two sets exist, each one object: CP932 (Shift-JIS, the default) and UTF-8. Code that
// walks characters asks the run's Charset; a hot loop picks its walker once (by id()) and
// keeps per-byte work free of calls through the object.
//
//   const Charset& cs = *Charset::FromSetting("utf-8");   // Charset::Utf8()
//   cs.CharLength(p, end);   // 1-4 in UTF-8, 1-2 in CP932
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Cp932.h"
#include "platform/Utf8.h"

class Charset {
 public:
  enum class Id { kCp932, kUtf8 };

  static const Charset& Cp932();
  static const Charset& Utf8();
  /// The set a settings value names: CP932, SJIS, SHIFT_JIS, UTF-8 or UTF8, in any letter
  /// case and with blanks around it; nullptr for any other value (an empty value is the
  /// caller's default).
  static const Charset* FromSetting(std::string_view value);

  Charset(const Charset&) = delete;
  Charset& operator=(const Charset&) = delete;

  Id id() const { return id_; }
  /// "CP932" or "UTF-8".
  const char* Name() const;

  /// Length of the character that starts at p. REQUIRES: p < end.
  std::size_t CharLength(const char* p, const char* end) const {
    return id_ == Id::kUtf8 ? Utf8Length(p, end) : cp932::CharLength(p, end);
  }

  /// utf8::CharLength, with the common cases inline: ASCII, and the three-byte sequences
  /// that are always valid (E1-EC and EE, which cover the Japanese scripts and CJK
  /// ideographs, followed by two continuation bytes). REQUIRES: p < end.
  static std::size_t Utf8Length(const char* p, const char* end) {
    const auto b0 = static_cast<unsigned char>(*p);
    if (b0 < 0x80) return 1;
    if (((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE) && end - p >= 3 &&
        (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(p[2]) & 0xC0) == 0x80) {
      return 3;
    }
    return utf8::MultiByteLength(p, end);
  }

  /// To and from UTF-8, for file names and the screen; UTF-8 texts pass unchanged.
  std::string ToUtf8(std::string_view text) const;
  std::string FromUtf8(std::string_view text) const;
  /// To and from UTF-16, for the regular-expression engine; lossless both ways.
  std::u16string ToUtf16(std::string_view text) const;
  std::string FromUtf16(std::u16string_view text) const;

  /// The length of the byte-order mark at the start of a file's first line: 3 for
  /// EF BB BF in UTF-8, otherwise 0.
  std::size_t BomLength(std::string_view first_line) const;

 private:
  explicit Charset(Id id) : id_(id) {}

  Id id_;
};
