// Which positions of a line may begin one of a set of find texts, judged from the bytes at
// the position alone: a filter that lets every real start through and turns nearly all
// other positions away, so that the mode 2 engine looks closely only at a few positions.
//
// A text of four bytes or more is known by a hash of its first four bytes (one bit in a
// table of about 32 bits per text); a shorter one by its first two bytes (one bit per byte
// pair; a one-byte text marks every pair it begins). Every position is tested, whether it
// begins a character or not, so that the tests do not wait on each other and run in
// blocks; the caller decides about character starts at the few positions that pass.
//
//   texts "abcd", "xy"    line "..abcd..xyz"   Next gives 2, then (from 3) 8, then ...
//
// Bytes are compared by value; a hit may be in vain (a hash collision, a text longer than
// the rest of the line), a miss never is.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class StartFilter {
 public:
  StartFilter() { Clear(); }

  /// Replaces the content by the given texts (empty ones are ignored). The texts are read
  /// only during the call. Throws std::bad_alloc when memory runs out.
  void Build(const std::vector<std::string_view>& texts);
  /// Forgets every text: no position passes.
  void Clear();

  /// The first position in [from, length) at which some text may begin, or length when
  /// there is none. Reads no byte at or after line + length.
  std::size_t Next(const unsigned char* line, std::size_t from, std::size_t length) const {
    std::size_t p = from;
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
  // Positions in [p, full) with four bytes each; the first that passes, or full.
  template <bool kShortTexts>
  std::size_t Scan(const unsigned char* line, std::size_t p, std::size_t full) const {
    constexpr std::size_t kBlock = 8;
    // A block's tests have no branch between them; only a hit leaves the loop.
    for (; p + kBlock <= full; p += kBlock) {
      unsigned hits = 0;
      for (std::size_t k = 0; k < kBlock; ++k) {
        hits |= static_cast<unsigned>(Passes<kShortTexts>(line + p + k)) << k;
      }
      if (hits != 0) return p + static_cast<std::size_t>(std::countr_zero(hits));
    }
    for (; p < full; ++p) {
      if (Passes<kShortTexts>(line + p)) return p;
    }
    return full;
  }

  // REQUIRES: four bytes at p.
  template <bool kShortTexts>
  bool Passes(const unsigned char* p) const {
    std::uint32_t quad;
    std::memcpy(&quad, p, 4);
    const std::uint32_t h = (quad * 0x9E3779B1u) >> quad_shift_;
    bool hit = (quads_[h >> 6] >> (h & 63) & 1) != 0;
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

  // Bit (hash of the first four bytes) for every text of four bytes or more.
  std::vector<std::uint64_t> quads_;
  unsigned quad_shift_ = 16;
  // Bit (b0 << 8 | b1) for the texts of two or three bytes beginning b0 b1, and for every
  // b1 after a one-byte text b0.
  std::array<std::uint64_t, 65536 / 64> pairs_{};
  // Per byte: a one-byte text.
  std::array<unsigned char, 256> single_{};
  bool short_texts_ = false;  // some text is shorter than four bytes
};
