// Texts of four bytes and more, filed by their first four bytes: where a line's four bytes
// at some position equal a text's first four, the rest of that text is compared there.
// For dictionaries whose texts seldom share their first four bytes this finds the texts
// at a position with a few small lookups, where an automaton's table would be large.
//
//   texts "abcd" (0), "abcdef" (1), "wxyz" (2)
//   ForEachAt("abcdefg", 0, 7, f)  -> f(0, 4) f(1, 6)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class PrefixBuckets {
 public:
  /// Files the texts, text i standing for entry i. Every text must have four bytes or
  /// more. Texts are read only during the call. Throws std::bad_alloc when memory runs out.
  void Build(const std::vector<std::string_view>& texts);

  /// The most texts that share their first four bytes.
  std::uint32_t LargestBucket() const { return largest_; }

  /// Calls on_match(entry, x + length) for every text that occurs at x in text[0, length);
  /// x + 4 <= length.
  template <class F>
  void ForEachAt(const unsigned char* text, std::size_t x, std::size_t length, F& on_match) const {
    std::uint32_t first;
    std::memcpy(&first, text + x, sizeof first);
    for (std::uint32_t k = (first * 0x9E3779B1u) >> shift_;; k = (k + 1) & mask_) {
      const Slot& slot = slots_[k];
      if (slot.begin == slot.end) return;  // an empty slot ends the probe
      if (slot.first != first) continue;
      for (std::uint32_t t = slot.begin; t < slot.end; ++t) {
        const Filed& filed = filed_[t];
        if (x + filed.length <= length &&
            std::memcmp(text + x + 4, bytes_.data() + filed.offset, filed.length - 4) == 0) {
          on_match(filed.entry, x + filed.length);
        }
      }
      return;
    }
  }

 private:
  // The texts with the same first four bytes: filed_[begin, end).
  struct Slot {
    std::uint32_t first = 0;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  // A text: its entry, and its bytes after the first four (in bytes_ at offset).
  struct Filed {
    std::uint32_t entry;
    std::uint32_t offset;
    std::uint32_t length;  // the whole text's
  };

  std::vector<Slot> slots_;  // open addressing, linear probing
  std::uint32_t shift_ = 32;
  std::uint32_t mask_ = 0;
  std::vector<Filed> filed_;  // by first four bytes
  std::string bytes_;
  std::uint32_t largest_ = 0;
};
