// Tested by StartFilter_test.cpp (no text start is ever turned away) and through the mode 2
// engine.
//
// The four-byte table has at least 32 bits per text, so that about one in thirty of the
// positions that begin no text still passes; it stays between 8 KB (fits the first-level
// cache with the pair table) and 512 KB.
#include "engines/StartFilter.h"

void StartFilter::Clear() {
  quads_.assign((std::size_t{1} << 16) / 64, 0);
  quad_mask_ = 0xFFFF;
  sixes_.clear();
  six_mask_ = 0xFFFF;
  leads_only_ = false;
  wide_ = false;
  middle_texts_ = false;
  pairs_.fill(0);
  single_.fill(0);
  short_texts_ = false;
}

namespace {

// Table bits for the given number of texts: at least 256 bits per text, 2^16 to 2^22.
unsigned TableBits(std::size_t texts) {
  unsigned bits = 16;
  while (bits < 22 && (std::size_t{1} << bits) < texts * 256) ++bits;
  return bits;
}

}  // namespace

void StartFilter::Build(const std::vector<std::string_view>& texts, bool wide_keys) {
  Clear();
  std::size_t quad_texts = 0;
  std::size_t six_texts = 0;
  for (const std::string_view t : texts) {
    if (wide_keys && t.size() >= 6) {
      ++six_texts;
    } else if (t.size() >= 4) {
      ++quad_texts;
    }
  }
  const unsigned bits = TableBits(quad_texts);
  quads_.assign((std::size_t{1} << bits) / 64, 0);
  quad_mask_ = (std::uint64_t{1} << bits) - 1;
  wide_ = wide_keys;
  if (wide_) {
    const unsigned six_bits = TableBits(six_texts);
    sixes_.assign((std::size_t{1} << six_bits) / 64, 0);
    six_mask_ = (std::uint64_t{1} << six_bits) - 1;
    middle_texts_ = quad_texts > 0;
  }

  // In UTF-8 a text that begins with a continuation byte can begin at one.
  leads_only_ = wide_ && six_texts > 0;
  for (const std::string_view t : texts) {
    const bool inside = !t.empty() && (static_cast<unsigned char>(t[0]) & 0xC0) == 0x80;
    if (inside || (!t.empty() && t.size() < 6)) leads_only_ = false;
  }

  for (const std::string_view t : texts) {
    if (t.empty()) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    if (wide_ && t.size() >= 6) {
      const std::uint64_t h = SixHash(bytekey::SixAt(p, t.size()));
      sixes_[h >> 6] |= std::uint64_t{1} << (h & 63);
      continue;
    }
    if (t.size() >= 4) {
      std::uint32_t quad;
      std::memcpy(&quad, p, 4);
      const std::uint64_t h = QuadHash(quad);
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
