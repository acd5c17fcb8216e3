// Tested by OverlapAutomaton_test.cpp, which scans through it.
#include "engines/PrefixBuckets.h"

#include <algorithm>
#include <numeric>

namespace {

// Reads the first four bytes in memory order, as Load32 reads them at a line position, so a text's
// key equals the key read where it starts. The text must have at least four bytes.
std::uint32_t FirstFour(std::string_view text) {
  std::uint32_t first;
  std::memcpy(&first, text.data(), sizeof first);
  return first;
}

}  // namespace

void PrefixBuckets::Build(const std::vector<std::string_view>& texts) {
  *this = PrefixBuckets();
  const auto n = static_cast<std::uint32_t>(texts.size());
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // The stable sort makes each run of equal keys contiguous and keeps entry order within the run,
  // so a bucket is one range of filed_.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return FirstFour(texts[a]) < FirstFour(texts[b]);
  });
  // At least twice as many slots as texts, so that probes stay short.
  std::uint32_t bits = 4;
  while (bits < 31 && (std::size_t{1} << bits) < std::size_t{n} * 2) ++bits;
  slots_.assign(std::size_t{1} << bits, Slot());
  shift_ = 32 - bits;
  mask_ = (std::uint32_t{1} << bits) - 1;
  filed_.reserve(n);
  for (std::uint32_t i = 0; i < n;) {
    const std::uint32_t first = FirstFour(texts[order[i]]);
    const auto begin = static_cast<std::uint32_t>(filed_.size());
    for (; i < n && FirstFour(texts[order[i]]) == first; ++i) {
      const std::string_view t = texts[order[i]];
      // Only the bytes after the first four are stored; OccursAt compares from offset 4.
      filed_.push_back({order[i], static_cast<std::uint32_t>(bytes_.size()),
                        static_cast<std::uint32_t>(t.size())});
      bytes_.append(t.substr(4));
    }
    const auto end = static_cast<std::uint32_t>(filed_.size());
    largest_ = std::max(largest_, end - begin);
    // Uses the same hash as TextsStartingWith. Every bucket holds a text, so begin != end marks a
    // used slot. For 3 texts, bits stays 4, giving 16 slots and shift_ 28.
    std::uint32_t k = (first * 0x9E3779B1u) >> shift_;
    while (slots_[k].begin != slots_[k].end) k = (k + 1) & mask_;
    slots_[k] = {first, begin, end};
  }
}
