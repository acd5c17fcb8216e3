// Texts of four bytes and more, filed by their first four bytes: where a line's four bytes
// at some position equal a text's first four, the rest of that text is compared there.
// For dictionaries whose texts seldom share their first four bytes this finds the texts
// at a position with a few small lookups, where an automaton's table would be large.
//
//   texts "abcd" (0), "abcdef" (1), "wxyz" (2); in "abcdefg" at 0:
//   TextsStartingWith("abcd") -> the range of texts 0 and 1; both occur there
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

  /// The texts whose first four bytes are first (in the byte order of the text), as a
  /// range of indexes for the calls below; an empty range when there is none.
  struct Range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  Range TextsStartingWith(std::uint32_t first) const {
    for (std::uint32_t k = (first * 0x9E3779B1u) >> shift_;; k = (k + 1) & mask_) {
      const Slot& slot = slots_[k];
      if (slot.begin == slot.end) return Range();  // an empty slot ends the probe
      if (slot.first == first) return Range{slot.begin, slot.end};
    }
  }
  /// Whether text t of a range occurs at x in text[0, length), its first four bytes being
  /// known to be there.
  bool OccursAt(std::uint32_t t, const unsigned char* text, std::size_t x,
                std::size_t length) const {
    const Filed& filed = filed_[t];
    if (x + filed.length > length) return false;
    const unsigned char* rest = text + x + 4;
    const auto* own = reinterpret_cast<const unsigned char*>(bytes_.data()) + filed.offset;
    for (std::uint32_t i = 0; i + 4 < filed.length; ++i) {
      if (rest[i] != own[i]) return false;
    }
    return true;
  }
  std::uint32_t EntryOf(std::uint32_t t) const { return filed_[t].entry; }
  std::uint32_t LengthOf(std::uint32_t t) const { return filed_[t].length; }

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
