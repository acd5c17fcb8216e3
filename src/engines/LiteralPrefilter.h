// Which patterns of mode 3 can match a line, told from literals they require (see
// regex/RequiredLiteral.h), before the line is converted to UTF-16 or any pattern runs.
//
// Each entry's literal is converted to the run's character set (CP932 or UTF-8) once; one
// overlapping scan of the line's bytes (OverlapAutomaton) then finds every literal that
// occurs. When a literal occurs in the UTF-16 form of a line, its byte form occurs in the
// line's bytes: the conversion maps the line piece by piece, and each piece that gives a
// character other than a reserved code point comes back as the same bytes. Where the
// pieces begin is the converter's business: a CP932 lead byte before a byte that cannot be
// a trail byte stands alone there, so in CP932 the scan does not look at character starts
// and matches at any byte. A UTF-8 byte form begins with a whole character, never with a
// continuation byte, so in UTF-8 the scan may pass over those. Literals that would not
// come back from the character set as they are (characters CP932 lacks, reserved code
// points, half of a surrogate pair) are dropped: their entries are always tried.
//
//   literals {u"東京", u"", u"大阪"}; ScanLine("東京都")
//     -> MayMatch(0) true, MayMatch(1) true (no literal), MayMatch(2) false
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engines/OverlapAutomaton.h"

class Charset;

class LiteralPrefilter {
 public:
  /// literals[i] is entry i's literal; an empty one leaves the entry always tried. Throws
  /// std::bad_alloc when memory runs out.
  void Build(const std::vector<std::u16string>& literals, const Charset& charset);

  /// Finds the literals in a line (bytes of the character set given to Build); the answers below
  /// hold until the next call.
  void ScanLine(std::string_view line);
  /// Whether entry i has a literal to look for (else MayMatch always says true).
  bool Filters(std::uint32_t i) const { return filtered_[i]; }
  /// Whether entry i may match the scanned line.
  bool MayMatch(std::uint32_t i) const {
    return !filtered_[i] || ((found_[i >> 6] >> (i & 63)) & 1) != 0;
  }
  /// Whether entry i may match line, the scanned line after replacements (UTF-16).
  bool MayMatch(std::uint32_t i, std::u16string_view line) const {
    return !filtered_[i] || line.find(literals_[i]) != std::u16string_view::npos;
  }
  /// The entries whose literal occurs in the scanned line.
  const std::vector<std::uint32_t>& Found() const { return found_list_; }
  /// Every entry has a literal and none occurs in the scanned line.
  bool NoneCanMatch() const { return every_entry_filtered_ && found_list_.empty(); }

 private:
  std::vector<bool> filtered_;            // per entry: has a literal
  std::vector<std::u16string> literals_;  // per entry, UTF-16 (empty when not filtered)
  std::vector<std::uint32_t> entry_of_;   // per automaton text: its entry
  OverlapAutomaton automaton_;
  std::vector<std::uint64_t> found_;       // per entry: its literal occurs in the line
  std::vector<std::uint32_t> found_list_;  // the entries set in found_
  bool every_entry_filtered_ = false;
};
