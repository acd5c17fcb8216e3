// Tested by StartFilter_test.cpp (no text start is ever turned away) and through the mode 2
// engine.
//
// The four-byte table has at least 32 bits per text, so that about one in thirty of the
// positions that begin no text still passes; it stays between 8 KB (fits the first-level
// cache with the pair table) and 512 KB.
#include "engines/StartFilter.h"

void StartFilter::Clear() {
  quads_.assign((std::size_t{1} << 16) / 64, 0);
  quad_shift_ = 16;
  pairs_.fill(0);
  single_.fill(0);
  short_texts_ = false;
}

void StartFilter::Build(const std::vector<std::string_view>& texts) {
  Clear();
  std::size_t long_texts = 0;
  for (const std::string_view t : texts) long_texts += t.size() >= 4 ? 1 : 0;
  unsigned bits = 16;
  while (bits < 22 && (std::size_t{1} << bits) < long_texts * 256) ++bits;
  quads_.assign((std::size_t{1} << bits) / 64, 0);
  quad_shift_ = 32 - bits;

  for (const std::string_view t : texts) {
    if (t.empty()) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    if (t.size() >= 4) {
      std::uint32_t quad;
      std::memcpy(&quad, p, 4);
      const std::uint32_t h = (quad * 0x9E3779B1u) >> quad_shift_;
      quads_[h >> 6] |= std::uint64_t{1} << (h & 63);
      continue;
    }
    short_texts_ = true;
    const std::size_t b0 = p[0];
    if (t.size() == 1) {
      single_[b0] = 1;
      for (std::size_t i = b0 << 8; i < (b0 + 1) << 8; ++i)
        pairs_[i >> 6] |= std::uint64_t{1} << (i & 63);
    } else {
      const std::size_t i = b0 << 8 | p[1];
      pairs_[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
  }
}
