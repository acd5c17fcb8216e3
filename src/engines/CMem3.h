// The replacement engine of MODE 3: every dictionary entry is a regular expression.
//
// A line is converted to UTF-16 once; then every entry, in dictionary order, sets its
// pattern on the engine's TRegExp, tests the line and, when the pattern occurs, replaces
// every match (the object is set up with Global on) and counts the line once. Entries
// chain: each one sees the line as the earlier ones left it. Examples (entries in order):
//
//   a+ -> X          on "a b aa"   gives "X b X"      count 1 (one line)
//   a -> b, b -> c   on "a"        gives "c"          both counts 1
//   (\w+)@ -> [$1]   on "x@ y@"    gives "[x] [y]"    (the component's $ syntax)
//   ^$ -> X          on ""         gives "X"          (empty lines reach the engine)
//
// Lines, patterns and replacements convert in the run's character set (CHARSET: CP932 or
// UTF-8, see platform/Charset.h). The conversions are lossless: bytes that are no
// character of the set pass as reserved code points, and a line that no entry matched is
// written as its original bytes, so only the text a replacement touched can change. Since
// each character is one code unit (a surrogate pair above U+FFFF) and each stray byte one
// reserved code point, a match begins and ends at character boundaries of the bytes.
//
// Only the entries that may match a line run on it (Mode3Prefilter): a pattern that
// requires a literal (regex/RequiredLiteral.h) is not run on a line that lacks it, found by
// one scan of the line's bytes before the conversion, and a line that no pattern can match
// is not converted at all; the other patterns get one scan of the converted line for all of
// them (with Hyperscan) once they have run on enough text to pay for it.
//
// Patterns and replacements are converted to UTF-16 once, at load time (Bag1, Bag2);
// each distinct pattern is compiled once by TRegExp and kept there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/EngineBase.h"
#include "engines/Mode3Prefilter.h"
#include "memory/RecordIndex.h"
#include "regex/TRegExp.h"

class CMsg;
class LineProgress;

class CMem3 : public EngineBase {
 public:
  /// None of the objects but reg_exp is owned; all must outlive the engine. reg_exp is set
  /// up by the caller (Global, IgnoreCase, Multiline). msg and progress may be null (no
  /// messages; no progress display). Creates no store yet. Patterns are not compiled while
  /// loading: an invalid one fails at the first line.
  CMem3(const EngineOptions& options, CMsg* msg, LineProgress* progress,
        std::unique_ptr<TRegExp> reg_exp);
  ~CMem3() override;

  /// Empty lines come here too: an expression may match one.
  bool TakesEmptyLines() const override { return true; }
  /// Replaces the line (an empty one included); an empty result gets no line end with
  /// CUT_EMPTYLINE. False after kLineOutOfMemory, kPatternTestFailed or
  /// kPatternReplaceFailed, a refused write or an abort.
  bool ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) override;
  std::uint32_t LoadedEntries() const override;
  /// The count list shows patterns and replacements converted back to the run's character
  /// set.
  std::uint32_t CountedEntries() const override;
  CountListEntry CountedEntry(std::uint32_t index) override;

  /// How much matching the patterns without a literal do before their scan is built (see
  /// Mode3Prefilter); 0: from the first line.
  void SetPrefilterWarmup(std::uint64_t units) { prefilter_.SetWarmup(units); }

  /// Entry i's pattern and replacement as stored (UTF-16). REQUIRES: i < RecordCount.
  std::u16string_view PatternOf(std::uint32_t i) const;
  std::u16string_view ReplacementOf(std::uint32_t i) const;

  std::unique_ptr<CWIndex3> WIndex;

 private:
  // DictionaryTarget: creates WIndex (entry_count entries), Bag1 and Bag2 (bag_size bytes
  // each).
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override;
  // The texts are stored as UTF-16: up to twice the bytes, hence half as much again.
  std::uint64_t BagGrowth(std::uint64_t file_size) const override { return file_size / 2 * 3; }
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override;
  bool ShrinkIndexes() override;

  // On the first line: the entries' patterns looked up once and their literals.
  void PrepareEntries();
  // Every entry over line, in order; *changed tells whether any entry replaced.
  bool ApplyEntries(const LineContext& context, std::u16string& line, bool show_counter,
                    bool* changed);
  bool WriteResult(std::string_view text, const LineContext& context, LineSink& out,
                   const std::u16string& line, bool changed);
  // Shows that memory ran short while the input's line was processed; false.
  bool OutOfMemory(const LineContext& context);

  std::unique_ptr<TRegExp> reg_exp_;
  // Code units of each entry's pattern and replacement, without the terminating zero: a
  // text may hold U+0000 (a NUL byte of the dictionary line), so the zero does not end it.
  std::vector<std::uint32_t> pattern_lengths_;
  // Each entry's pattern as the regular-expression object knows it, made on the first line
  // (a plain one at its first use), so that cycling through the entries costs no text
  // lookups.
  std::vector<TRegExp::PatternId> pattern_ids_;
  std::vector<std::uint32_t> replace_lengths_;
  // The entries PrepareEntries saw, and which of them can match the line.
  std::uint32_t prepared_entries_ = 0xFFFFFFFFu;
  Mode3Prefilter prefilter_;
  // The texts of the entry CountedEntry gave last, in the run's character set.
  std::string counted_find_;
  std::string counted_replace_;
};
