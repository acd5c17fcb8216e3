// The replacement engine of MODE 3: every dictionary entry is a regular expression.
//
// A line is converted to UTF-16 once; then every entry, in dictionary order, sets its
// pattern on the run's TRegExp, tests the line and, when the pattern occurs, replaces
// every match (the object is set up with Global on) and counts the line once. Entries
// chain: each one sees the line as the earlier ones left it. Examples (entries in order):
//
//   a+ -> X          on "a b aa"   gives "X b X"      count 1 (one line)
//   a -> b, b -> c   on "a"        gives "c"          both counts 1
//   (\w+)@ -> [$1]   on "x@ y@"    gives "[x] [y]"    (the component's $ syntax)
//   ^$ -> X          on ""         gives "X"          (empty lines reach the engine)
//
// The conversions are lossless (see platform/Cp932.h): bytes CP932 does not define pass
// as reserved code points, and a line that no entry matched is written as its original
// bytes, so only the text a replacement touched can change.
//
// Patterns and replacements are converted to UTF-16 once, at load time (Bag1, Bag2);
// each distinct pattern is compiled once by TRegExp and kept there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/DictList.h"
#include "engines/DictionaryLoader.h"
#include "engines/EngineErrors.h"
#include "memory/CBag.h"
#include "memory/CWIndex3.h"
#include "regex/TRegExp.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class LineProgress;

class CMem3 : private DictionaryTarget {
 public:
  /// None of the objects is owned; all must outlive the engine. reg_exp is set up by the
  /// caller (Global, IgnoreCase, Multiline). msg and progress may be null (no messages; no
  /// progress display). Creates no store yet.
  CMem3(CFileIn& in, CFileIn& dict, CFileOut& out, TRegExp& reg_exp, CIni& ini, CMsg* msg,
        LineProgress* progress);
  ~CMem3() override;
  CMem3(const CMem3&) = delete;
  CMem3& operator=(const CMem3&) = delete;

  /// Creates the stores the engine lacks: WIndex (entry_count entries), Bag1 and Bag2
  /// (bag_size bytes each). False after message 1.
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override;
  /// Loads DictPath; false after a message (or a declined question of the reader).
  /// Patterns are not compiled here: an invalid one fails at the first line.
  bool LoadDictionary();
  /// Loads every dictionary of the list, in order, and sets their FirstEntry.
  bool LoadDictionaries(DictList& dict_files);
  /// Replaces the line the input reader has just delivered (an empty one included) and
  /// writes it, with its line end, to the output writer; an empty result gets no line end
  /// with CUT_EMPTYLINE. False after message 5, 20 or 21, a refused write or an abort.
  bool ReplaceLine();
  /// Writes the count list and the new dictionary beside each dictionary (patterns and
  /// replacements converted back to CP932).
  bool WriteCountList(DictList* dict_files);
  /// Shows the message of code (mode 3 column).
  void ReportError(int code, const std::string& text) override;

  /// Entry i's pattern and replacement as stored (UTF-16). REQUIRES: i < RecordCount.
  std::u16string_view PatternOf(std::uint32_t i) const;
  std::u16string_view ReplacementOf(std::uint32_t i) const;

  std::unique_ptr<CWIndex3> WIndex;
  std::unique_ptr<CBag> Bag1;
  std::unique_ptr<CBag> Bag2;

 private:
  // DictionaryTarget.
  CBag& ReplacementBag() override { return *Bag2; }
  void RaiseBagGrowth(std::uint64_t file_size) override;
  std::optional<std::uint32_t> LoadedEntries() const override;
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override;
  bool ShrinkIndexes() override;

  // Every entry over line, in order; *changed tells whether any entry replaced.
  bool ApplyEntries(std::u16string& line, bool show_counter, bool* changed);
  bool WriteResult(const std::u16string& line, bool changed);

  CFileIn& in_;
  CFileIn& dict_;
  CFileOut& out_;
  TRegExp& reg_exp_;
  CIni& ini_;
  CMsg* msg_;
  LineProgress* progress_;
  EngineErrors errors_;

  // Code units of each entry's pattern and replacement, without the terminating zero: a
  // text may hold U+0000 (a NUL byte of the dictionary line), so the zero does not end it.
  std::vector<std::uint32_t> pattern_lengths_;
  // Each entry's pattern as the regular-expression object knows it, made on the first
  // line, so that cycling through the entries costs no text lookups.
  std::vector<TRegExp::PatternId> pattern_ids_;
  std::vector<std::uint32_t> replace_lengths_;
};
