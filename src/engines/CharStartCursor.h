// Decides whether a position of a CP932 line begins a character, for positions met in
// ascending order, without walking every character from the start of the line.
//
// A byte outside the lead-byte ranges always ends a character: it is a single-byte
// character or the trail byte of a double-byte one. So the position after it begins a
// character, and from there on the lead-range bytes pair up. A position begins a character
// exactly when the lead-range bytes right before it, back to such a byte or to a known
// character start, are even in number:
//
//   41 82 A0 88 9F 88 9F | 41      at the bar: four lead-range bytes back to 41, a start
//   41 82 A0 88 9F 88 | 9F 41      at the bar: three, the trail byte of 88
//
// The cursor remembers the last start it knows, so no byte is looked at twice however long
// a run of lead-range bytes is. The mode 2 engine resets it where its walk restarts (the
// line's start, the end of a match): a match may end inside a character, and the walk then
// takes the next byte as a character start.
//
// In UTF-8 a position begins a character when no valid sequence begun at most three bytes
// before it, at or after the known start, reaches over it; the cursor then needs the
// line's length, as a sequence is valid only when complete.
#pragma once

#include <cstddef>

#include "platform/Charset.h"
#include "platform/Cp932.h"

class CharStartCursor {
 public:
  explicit CharStartCursor(const Charset& charset = Charset::Cp932())
      : utf8_(charset.IsSelfSynchronizing()) {}

  /// start begins a character.
  void Reset(std::size_t start) { known_ = start; }

  /// True when pos begins a character of the line at line of length bytes (pos may be the
  /// length: false then means the line ends inside a double-byte character, which UTF-8
  /// never does).
  /// REQUIRES: pos at or after the last start given to Reset and every pos asked before.
  bool IsStart(const unsigned char* line, std::size_t pos, std::size_t length) {
    if (utf8_) return IsUtf8Start(reinterpret_cast<const char*>(line), pos, length);
    std::size_t j = pos;
    while (j > known_ && cp932::IsLeadByte(line[j - 1])) --j;
    const bool start = ((pos - j) & 1) == 0;
    // Not a start: pos is a trail byte, so the next position is one.
    known_ = start ? pos : pos + 1;
    return start;
  }

  /// UTF-8: whether pos of the line of length bytes begins a character of a walk from
  /// `from` (<= pos): no valid sequence begun in [from, pos), at most three bytes before
  /// pos, reaches over it. The line's end is a start.
  static bool IsUtf8Start(const char* line, std::size_t length, std::size_t from, std::size_t pos) {
    // Only a continuation byte can be inside a sequence.
    if (pos >= length || (static_cast<unsigned char>(line[pos]) & 0xC0) != 0x80) return true;
    for (std::size_t q = pos > from + 3 ? pos - 3 : from; q < pos; ++q) {
      if (Utf8Traits::CharLength(line + q, line + length) > pos - q) return false;
    }
    return true;
  }

 private:
  bool IsUtf8Start(const char* line, std::size_t pos, std::size_t length) const {
    return IsUtf8Start(line, length, known_, pos);
  }

  bool utf8_;
  std::size_t known_ = 0;
};
