// Which positions of a line may begin one of a set of find texts, judged from the bytes at
// the position alone: a filter that lets every real start through and turns nearly all
// other positions away, so that the mode 2 engine looks closely only at a few positions.
//
// A text of four bytes or more is known by a hash of its first four bytes (one bit in a
// table of about 32 bits per text); a shorter one by its first two bytes (one bit per byte
// pair; a one-byte text marks every pair it begins). Every position is tested, whether it
// begins a character or not, so that the tests do not wait on each other; the caller
// decides about character starts at the few positions that pass.
//
//   texts "abcd", "xy"    line "..abcd..xyz"   Next gives 2, then (from 3) 8, then ...
//
// Built with wide keys (for UTF-8 text, where four bytes are little more than one
// character), a text of six bytes or more is known by a hash of its first six bytes
// instead, and one of four or five bytes by its first four as above: a position then
// passes only when its first two characters or so fit some text.
//
// In UTF-8 (wide keys), when every text has six bytes or more and none begins with a
// continuation byte (10xxxxxx), a position at a continuation byte never passes.
//
// Bytes are compared by value; a hit may be in vain (a hash collision, a text longer than
// the rest of the line), a miss never is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engines/ByteKey.h"

class StartFilter {
 public:
  StartFilter() { Clear(); }

  /// Replaces the content by the given texts (empty ones are ignored). The texts are read
  /// only during the call. Throws std::bad_alloc when memory runs out.
  /// With wide_keys, texts of six bytes or more are keyed on six bytes, not four. Wide keys
  /// are for UTF-8 texts and lines: a position at a continuation byte may then be passed
  /// over when no text begins with such a byte.
  void Build(const std::vector<std::string_view>& texts, bool wide_keys = false);
  /// Forgets every text: no position passes.
  void Clear();

  /// The first position in [from, length) at which some text may begin, or length when
  /// there is none. Reads no byte at or after line + length.
  std::size_t Next(const unsigned char* line, std::size_t from, std::size_t length) const {
    std::size_t p = from;
    if (wide_) return NextWide(line, p, length);
    if (length >= 4 && p < length - 3) {
      const std::size_t full = length - 3;  // positions with four bytes to read
      p = short_texts_ ? Scan<true>(line, p, full) : Scan<false>(line, p, full);
      if (p < full) return p;
    }
    for (; p < length; ++p) {
      if (PassesNearEnd(line + p, length - p)) return p;
    }
    return length;
  }

 private:
  std::size_t NextWide(const unsigned char* line, std::size_t p, std::size_t length) const {
    if (leads_only_) return NextAtLeads(line, p, length);
    if (length >= 8 && p < length - 7) {
      const std::size_t full = length - 7;  // positions with eight bytes to read
      p = ScanWide(line, p, full);
      if (p < full) return p;
    }
    for (; p < length; ++p) {
      if (PassesWideNearEnd(line + p, length - p)) return p;
    }
    return length;
  }

  // UTF-8, every text six bytes or more and none beginning with a continuation byte: the
  // six-byte test alone, and a position that passes at a continuation byte is passed over.
  // Its own loop, as ScanWide's checks for shorter texts cost a fifth more per byte here.
  std::size_t NextAtLeads(const unsigned char* line, std::size_t p, std::size_t length) const {
    if (length >= 8) {
      const std::size_t full = length - 7;  // positions with eight bytes to read
      for (;; ++p) {
        while (p < full && !TestSix(bytekey::SixOf(bytekey::Load64(line + p)))) ++p;
        if (p >= full) break;
        if ((line[p] & 0xC0) != 0x80) return p;
      }
    }
    // Positions with six or seven bytes left (or a short line).
    for (; p + 6 <= length; ++p) {
      if ((line[p] & 0xC0) != 0x80 && TestSix(bytekey::SixAt(line + p, length - p))) return p;
    }
    return length;
  }

  // Positions in [p, full) with eight bytes each; the first that passes, or full. A
  // plain loop: the tests do not wait on each other, as the guess that a position fails is
  // nearly always right, so the processor runs many of them ahead.
  std::size_t ScanWide(const unsigned char* line, std::size_t p, std::size_t full) const {
    while (p < full && !PassesWide(line + p)) ++p;
    return p;
  }

  // REQUIRES: eight bytes at p.
  bool PassesWide(const unsigned char* p) const {
    bool hit = TestSix(bytekey::SixOf(bytekey::Load64(p)));
    if (middle_texts_) hit |= TestQuad(p);
    if (short_texts_) hit |= TestPair(p[0], p[1]);
    return hit;
  }

  // A position with one to seven bytes left, with wide keys.
  bool PassesWideNearEnd(const unsigned char* p, std::size_t rest) const {
    if (rest >= 6 && TestSix(bytekey::SixAt(p, rest))) return true;
    if (rest >= 4 && TestQuad(p)) return true;
    return PassesNearEnd(p, rest);
  }

  std::uint64_t SixHash(std::uint64_t six) const { return bytekey::Slot(six, six_mask_); }
  std::uint64_t QuadHash(std::uint32_t quad) const { return bytekey::Slot(quad, quad_mask_); }

  bool TestSix(std::uint64_t six) const {
    const std::uint64_t h = SixHash(six);
    return (sixes_[h >> 6] >> (h & 63) & 1) != 0;
  }

  // REQUIRES: four bytes at p.
  bool TestQuad(const unsigned char* p) const {
    std::uint32_t quad;
    std::memcpy(&quad, p, 4);
    const std::uint64_t h = QuadHash(quad);
    return (quads_[h >> 6] >> (h & 63) & 1) != 0;
  }

  // Positions in [p, full) with four bytes each; the first that passes, or full (a plain
  // loop, as ScanWide).
  template <bool kShortTexts>
  std::size_t Scan(const unsigned char* line, std::size_t p, std::size_t full) const {
    while (p < full && !Passes<kShortTexts>(line + p)) ++p;
    return p;
  }

  // REQUIRES: four bytes at p.
  template <bool kShortTexts>
  bool Passes(const unsigned char* p) const {
    bool hit = TestQuad(p);
    if constexpr (kShortTexts) hit |= TestPair(p[0], p[1]);
    return hit;
  }

  // A position with one to three bytes left: only texts shorter than four bytes fit.
  bool PassesNearEnd(const unsigned char* p, std::size_t rest) const {
    return rest >= 2 ? TestPair(p[0], p[1]) : single_[p[0]] != 0;
  }

  bool TestPair(unsigned char b0, unsigned char b1) const {
    const std::size_t i = std::size_t{b0} << 8 | b1;
    return (pairs_[i >> 6] >> (i & 63) & 1) != 0;
  }

  // Bit (hash of the first four bytes) for every text of four bytes or more (with wide
  // keys: of four or five bytes).
  std::vector<std::uint64_t> quads_;
  std::uint64_t quad_mask_ = 0xFFFF;
  // With wide keys: bit (hash of the first six bytes) for every text of six bytes or more.
  std::vector<std::uint64_t> sixes_;
  std::uint64_t six_mask_ = 0xFFFF;
  bool wide_ = false;
  // With wide keys: every text has six bytes or more and none begins with a continuation
  // byte.
  bool leads_only_ = false;
  bool middle_texts_ = false;  // with wide keys: some text has four or five bytes
  // Bit (b0 << 8 | b1) for the texts of two or three bytes beginning b0 b1, and for every
  // b1 after a one-byte text b0.
  std::array<std::uint64_t, 65536 / 64> pairs_{};
  // Per byte: a one-byte text.
  std::array<unsigned char, 256> single_{};
  bool short_texts_ = false;  // some text is shorter than four bytes
};
