// Numbers the characters of an alphabet densely: each key added (a character's key in its
// set, below the set's key count) gets a number from 1 on, every other key 0. A table
// indexed by these numbers has the size of the alphabet, not of the character set: the
// characters of a dictionary's find texts instead of the 0x110100 keys of UTF-8.
//
//   DenseKeys keys;  keys.Reset(0x110100);
//   keys.Add(0x3042);  keys.Add('a');  keys.Add(0x3042);
//   keys.Of(0x3042) == 1,  keys.Of('a') == 2,  keys.Of('b') == 0,  keys.Size() == 2
//
// A lookup is two loads: the page of 256 keys, then the key's slot in it; pages that hold
// no added key share one empty page.
#pragma once

#include <cstdint>
#include <vector>

class DenseKeys {
 public:
  /// Forgets every key; keys below key_count may be added. Throws std::bad_alloc when
  /// memory runs out.
  void Reset(std::uint32_t key_count);
  /// Numbers key unless it has a number. REQUIRES: key below the key count.
  void Add(std::uint32_t key);
  /// The number of key; 0 when it was not added. REQUIRES: key below the key count.
  std::uint32_t Of(std::uint32_t key) const { return slots_[pages_[key >> 8] + (key & 0xFF)]; }
  /// The keys numbered.
  std::uint32_t Size() const { return size_; }

 private:
  std::vector<std::uint32_t> pages_;  // per 256 keys: its page's start in slots_
  std::vector<std::uint32_t> slots_;  // the pages; the first is the empty one
  std::uint32_t size_ = 0;
};
