// Tested through the mode 3 engine (CMem3_test.cpp: random patterns and lines in both
// character sets against every pattern run on every line, with the pattern scan built from
// the first line and without it).
#include "engines/Mode3Prefilter.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/Charset.h"

namespace {

// The warm-up. The pattern scan pays when the matching it saves exceeds its compilation:
// with Hyperscan about 60 ms for the database and 0.3 ms a pattern, while a test costs
// about 150 ns and 2.5 ns a code unit of its line. In units of 2.5 ns, a test is
// kTestUnits plus its line's length; the scan is built once its entries' tests have cost a
// quarter of its compilation, so a short input never pays for it and a long one does at
// most that many plain tests.
constexpr std::uint64_t kTestUnits = 64;
// A scan costs about as much as a few tests: fewer patterns than this are tested instead,
// on every line (when there are no more in all) or after a change (when no more follow).
constexpr std::uint32_t kMinScanned = 8;
constexpr std::uint64_t kWarmupBase = 24'000'000 / 4;
constexpr std::uint64_t kWarmupPerPattern = 120'000 / 4;

// After a change, the literals of the later entries are looked for in the new line: by one
// scan of its bytes (the line converted back) when at least this many literal entries
// follow and the line is short, else each one by itself in the UTF-16 line when it comes.
// A long line that a replacement changed holds most literals early, where looking for each
// one stops; it would be scanned and converted whole after every replacement.
constexpr std::uint32_t kMinRescanned = 8;
constexpr std::size_t kMaxRescanUnits = 4096;

void SetBit(std::vector<std::uint64_t>& bits, std::uint32_t i) {
  bits[i >> 6] |= std::uint64_t{1} << (i & 63);
}

}  // namespace

void Mode3Prefilter::Build(const std::vector<Entry>& entries, const Charset& charset,
                           bool ignore_case, bool multiline) {
  built_ = false;
  n_ = static_cast<std::uint32_t>(entries.size());
  const std::size_t words = (std::size_t{n_} + 63) / 64;
  literal_mask_.assign(words, 0);
  scanned_mask_.assign(words, 0);
  always_mask_.assign(words, 0);
  maybe_.assign(words, 0);
  scanned_.clear();
  scanned_entry_.clear();
  patterns_ = PatternPrefilter();

  // An invalid entry's literal is not looked for: it is always tried.
  std::vector<std::u16string> literals(n_);
  for (std::uint32_t i = 0; i < n_; ++i) {
    if (entries[i].valid) literals[i] = entries[i].literal;
  }
  literals_.Build(literals, charset);
  charset_ = &charset;
  std::uint32_t candidates = 0;  // for the pattern scan
  for (std::uint32_t i = 0; i < n_; ++i) candidates += !literals_.Filters(i) && entries[i].valid;
  // Whether the scanner is there is asked only when the scan is due (that loads it).
  const bool scanner = candidates >= kMinScanned;
  scanned_from_.assign(std::size_t{n_} + 1, 0);
  for (std::uint32_t i = 0; i < n_; ++i) {
    if (literals_.Filters(i)) {
      SetBit(literal_mask_, i);
    } else if (entries[i].valid && scanner) {
      SetBit(scanned_mask_, i);
      scanned_.push_back(entries[i].pattern);
      scanned_entry_.push_back(i);
    } else {
      SetBit(always_mask_, i);
    }
  }
  literal_from_.assign(std::size_t{n_} + 1, 0);
  for (std::uint32_t i = n_; i-- > 0;) {
    scanned_from_[i] = scanned_from_[i + 1] + Bit(scanned_mask_, i);
    literal_from_[i] = literal_from_[i + 1] + Bit(literal_mask_, i);
  }
  ignore_case_ = ignore_case;
  multiline_ = multiline;
  scan_tried_ = scanned_.empty();
  work_ = 0;
  if (!warmup_set_) warmup_ = kWarmupBase + kWarmupPerPattern * scanned_.size();
  built_ = true;
}

void Mode3Prefilter::SetWarmup(std::uint64_t units) {
  warmup_ = units;
  warmup_set_ = true;
}

bool Mode3Prefilter::StartLine(std::string_view bytes) {
  if (!built_) return true;
  if (!scan_tried_ && work_ >= warmup_) {
    scan_tried_ = true;
    // Without it (memory ran short, or the scanner refused the database) the entries are
    // tried on every line, as during the warm-up.
    patterns_.Build(scanned_, ignore_case_, multiline_);
  }
  literals_.ScanLine(bytes);
  bool any = false;
  for (std::size_t w = 0; w < maybe_.size(); ++w) {
    maybe_[w] = always_mask_[w] | scanned_mask_[w];
    any = any || maybe_[w] != 0;
  }
  for (const std::uint32_t i : literals_.Found()) SetBit(maybe_, i);
  literals_stale_ = false;
  scan_stale_ = true;
  return any || !literals_.Found().empty();
}

std::uint32_t Mode3Prefilter::NextBit(std::uint32_t i) const {
  if (i >= n_) return n_;
  std::size_t w = i >> 6;
  std::uint64_t word = maybe_[w] & (~std::uint64_t{0} << (i & 63));
  while (word == 0) {
    if (++w >= maybe_.size()) return n_;
    word = maybe_[w];
  }
  return std::min(n_, static_cast<std::uint32_t>(w * 64 + std::countr_zero(word)));
}

std::uint32_t Mode3Prefilter::Next(std::uint32_t i, std::u16string_view line) {
  if (!built_) return i;
  for (i = NextBit(i); i < n_; i = NextBit(i + 1)) {
    if (Bit(literal_mask_, i)) {
      if (!literals_stale_) return i;
      if (literal_from_[i] >= kMinRescanned && line.size() <= kMaxRescanUnits &&
          RescanLiterals(line)) {
        if (!Bit(maybe_, i)) continue;
        return i;
      }
      if (!literals_.MayMatch(i, line)) {
        Clear(maybe_, i);
        continue;
      }
      return i;
    }
    if (Bit(scanned_mask_, i)) {
      if (!patterns_.Ready()) {
        work_ += kTestUnits + line.size();
        return i;
      }
      if (scan_stale_ && scanned_from_[i] >= kMinScanned) {
        Scan(line);
        if (!Bit(maybe_, i)) continue;
      }
    }
    return i;
  }
  return n_;
}

void Mode3Prefilter::Scan(std::u16string_view line) {
  patterns_.Scan(line);
  scan_stale_ = false;
  for (std::size_t w = 0; w < maybe_.size(); ++w) maybe_[w] &= ~scanned_mask_[w];
  for (const std::uint32_t k : patterns_.Always()) SetBit(maybe_, scanned_entry_[k]);
  for (const std::uint32_t k : patterns_.Found()) SetBit(maybe_, scanned_entry_[k]);
}

// The literals' byte forms occur in the line's bytes wherever the literals occur in the line:
// the conversion back maps each code unit (a surrogate pair together) to bytes of its own,
// and a literal holds only code units that come back as they are (LiteralPrefilter).
bool Mode3Prefilter::RescanLiterals(std::u16string_view line) {
  try {
    literals_.ScanLine(charset_->FromUtf16(line));
  } catch (const std::bad_alloc&) {
    return false;  // each literal is then looked for by itself
  }
  literals_stale_ = false;
  for (std::size_t w = 0; w < maybe_.size(); ++w) maybe_[w] &= ~literal_mask_[w];
  for (const std::uint32_t i : literals_.Found()) SetBit(maybe_, i);
  return true;
}

void Mode3Prefilter::Changed() {
  if (!built_) return;
  literals_stale_ = true;
  // Every later entry may match the new line: a literal entry's literal is looked for when
  // it comes, the pattern scan runs again before the next scanned entry.
  for (std::size_t w = 0; w < maybe_.size(); ++w) {
    maybe_[w] |= literal_mask_[w];
    if (patterns_.Ready()) maybe_[w] |= scanned_mask_[w];
  }
  scan_stale_ = true;
}
