// Which entries of mode 3 may match a line, so that the engine runs only those, in
// dictionary order, and a line that none of them can match is not even converted.
//
// Two scans decide, and an entry goes to one of them:
//   - an entry whose pattern requires a literal (regex/RequiredLiteral.h): one scan of the
//     line's bytes for all literals (LiteralPrefilter), before the conversion;
//   - every other valid entry: one scan of the converted line for all their patterns
//     (regex/PatternPrefilter.h). Its compilation is costly, so it is built only once these
//     entries have run on enough text to pay for it (the warm-up); until then they are
//     tried on every line. A scan costs about as much as a few tests: with only a few such
//     entries there is none, and after a change it is not run again for the last few.
// Invalid entries are tried on every line, so that they fail where they would fail without
// a prefilter. After a replacement changes the line, the later entries are judged on the new
// line: the literals are looked for in it (all at once in its bytes, or one by one), and the
// pattern scan is run again, when an entry that depends on them comes next.
//
//   Mode3Prefilter filter;
//   filter.Build(entries, Charset::Cp932(), false, false);   // entries: patterns, literals
//   if (filter.StartLine(bytes)) {
//     std::u16string line = convert(bytes);
//     for (i = filter.Next(0, line); i < n; i = filter.Next(i + 1, line)) {
//       ... run entry i; if it replaced: filter.Changed();
//     }
//   }
//
// Without Build every entry is tried on every line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engines/LiteralPrefilter.h"
#include "regex/PatternPrefilter.h"

class Charset;

class Mode3Prefilter {
 public:
  /// What the prefilter is told of one entry.
  struct Entry {
    std::u16string_view pattern;  // must stay valid while the prefilter is used
    std::u16string literal;       // required literal; empty when none
    bool valid = false;           // the pattern compiles
  };

  /// Prepares for entries (in dictionary order) of a run in charset, with the matcher's
  /// flags. Throws std::bad_alloc when memory runs out (the prefilter is then unbuilt).
  void Build(const std::vector<Entry>& entries, const Charset& charset, bool ignore_case,
             bool multiline);
  /// How much matching (in the unit of Mode3Prefilter.cpp) the entries of the pattern scan
  /// do before it is built; 0: from the first line. By default it grows with their number.
  void SetWarmup(std::uint64_t units);

  /// A new line, as its bytes: false when no entry can match it (it need not be converted).
  bool StartLine(std::string_view bytes);
  /// The first entry from i on that may match line, the line as it stands now; the number
  /// of entries when there is none.
  std::uint32_t Next(std::uint32_t i, std::u16string_view line);
  /// The last entry Next gave changed the line.
  void Changed();

 private:
  static bool Bit(const std::vector<std::uint64_t>& bits, std::uint32_t i) {
    return ((bits[i >> 6] >> (i & 63)) & 1) != 0;
  }
  static void Clear(std::vector<std::uint64_t>& bits, std::uint32_t i) {
    bits[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
  }
  // The first set bit of maybe_ from i on; n_ when none.
  std::uint32_t NextBit(std::uint32_t i) const;
  void Scan(std::u16string_view line);
  // False when memory ran short for the line's bytes.
  bool RescanLiterals(std::u16string_view line);

  std::uint32_t n_ = 0;
  bool built_ = false;
  LiteralPrefilter literals_;
  PatternPrefilter patterns_;
  std::vector<std::u16string_view> scanned_;  // the patterns of the pattern scan
  std::vector<std::uint32_t> scanned_entry_;  // each one's entry
  std::vector<std::uint32_t> scanned_from_;   // per entry: the scanned entries from it on
  std::vector<std::uint32_t> literal_from_;   // per entry: the literal entries from it on
  // Per entry, one bit each: in the literal scan, in the pattern scan, tried on every line.
  std::vector<std::uint64_t> literal_mask_;
  std::vector<std::uint64_t> scanned_mask_;
  std::vector<std::uint64_t> always_mask_;
  // The line's entries that may match; for a literal entry after a change, or a scanned one
  // whose scan is stale, "may match" is still to be checked.
  std::vector<std::uint64_t> maybe_;
  const Charset* charset_ = nullptr;
  bool literals_stale_ = false;  // the literal scan is not for the line as it is
  bool scan_stale_ = false;      // nor the pattern scan
  bool ignore_case_ = false;
  bool multiline_ = false;
  bool scan_tried_ = false;  // the pattern scan was built, or cannot be
  std::uint64_t work_ = 0;
  std::uint64_t warmup_ = 0;
  bool warmup_set_ = false;
};
