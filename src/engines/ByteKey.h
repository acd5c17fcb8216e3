// Keys made of the first bytes at a position, and the table slots they hash to, shared by
// the engines' start filters and prefix tables so that a key stored from a find text and
// a key read from a line are the same number.
//
// Six bytes are read as one number that is the same on any byte order; where eight bytes
// may be read, one load and a mask give it. A slot keeps 32 bits of the product by a fixed
// shift and masks them down to the table: a shift by a variable count costs more than one
// step on x86.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bytekey {

/// Eight bytes at p, as loaded from memory.
inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

/// The first six of the eight bytes loaded into word.
inline std::uint64_t SixOf(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return word & 0xFFFFFFFFFFFFull;
  return word >> 16;
}

/// The six bytes at p as SixOf gives them. REQUIRES: rest >= 6 bytes at p; no byte at or
/// after p + rest is read.
inline std::uint64_t SixAt(const unsigned char* p, std::size_t rest) {
  if (rest >= 8) return SixOf(Load64(p));
  unsigned char padded[8] = {};
  std::memcpy(padded, p, 6);
  return SixOf(Load64(padded));
}

/// The slot of key in a table of mask + 1 slots (a power of two up to 2^32).
inline std::uint64_t Slot(std::uint64_t key, std::uint64_t mask) {
  return ((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace bytekey
