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
#pragma once

#include <cstddef>

#include "platform/Cp932.h"

class CharStartCursor {
 public:
  /// start begins a character.
  void Reset(std::size_t start) { known_ = start; }

  /// True when pos begins a character of the line at line (pos may be the line's length:
  /// false then means the line ends inside a double-byte character).
  /// REQUIRES: pos at or after the last start given to Reset and every pos asked before.
  bool IsStart(const unsigned char* line, std::size_t pos) {
    std::size_t j = pos;
    while (j > known_ && cp932::IsLeadByte(line[j - 1])) --j;
    const bool start = ((pos - j) & 1) == 0;
    // Not a start: pos is a trail byte, so the next position is one.
    known_ = start ? pos : pos + 1;
    return start;
  }

 private:
  std::size_t known_ = 0;
};
