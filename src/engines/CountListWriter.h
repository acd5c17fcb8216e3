// Writes the count list (.cnt) and, with NOZERO_DICTOUT, the new dictionary (.new) beside
// each dictionary, from the entries an engine hands over in dictionary order. All three
// engines write through this one component; each only says how to read its entries.
//
// Count list: one line per entry, zero counts included:  find DELIM count
// New dictionary: one line per entry used at least once:  find DELIM replacement
// The find text gets a backslash before every delimiter character in it (found character by
// character); the replacement is put back into dictionary notation by the bag's Escape with
// DICT_LF. Every line ends with the line end of DICT_LF. With a comma as delimiter the
// entries a,b (count 3) and x\,y,z (count 0) give the count list a,3 and x\,y,0 and the new
// dictionary a,b alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engines/DictList.h"
#include "memory/CBag.h"

class CFileOut;
class CIni;
class FileSystem;
class CMsg;

/// One entry as the count list sees it.
struct CountListEntry {
  std::string_view Find;     // the find text as stored (CP932)
  std::string_view Replace;  // the replacement bytes after unescaping; empty when deleting
  std::uint32_t Count = 0;
};

/// The count-list view of a literal engine's record (Entry1, CountEntry): its find text in
/// finds, its replacement (when not empty) in replacements, its count.
template <class Record>
CountListEntry LiteralCountListEntry(const Record& e, const CBag& finds, const CBag* replacements) {
  CountListEntry entry;
  entry.Find = std::string_view(finds.TextAt(e.FindOffset), e.FindLength);
  if (e.ReplaceLength > 0 && replacements != nullptr) {
    entry.Replace = std::string_view(replacements->TextAt(e.ReplaceOffset), e.ReplaceLength);
  }
  entry.Count = e.Count;
  return entry;
}

class CountListWriter {
 public:
  /// Entry `index` (0 to total - 1, dictionary order). The views must stay valid until the
  /// next call.
  using EntryAt = std::function<CountListEntry(std::uint32_t index)>;
  /// The engine's ReportError for codes 7 to 10 (no text).
  using ReportCode = std::function<void(int code)>;

  /// None of the objects is owned; all must outlive the call of Write. The files are
  /// created through `files`. `escaper` is the engine's Bag2: only its EscapedText changes.
  CountListWriter(FileSystem& files, CIni& ini, CMsg* msg, CBag& escaper,
                  ReportCode report_error);

  /// Writes the files of every dictionary: with dict_files, one pair per name, the entries
  /// from its FirstEntry up to the next name's (the last up to `total`); without, one pair
  /// beside dict_name holding all `total` entries. True when every file was created and
  /// written; false after the writer's message (if any) and then code 7, 8, 9 or 10.
  bool Write(const DictList* dict_files, const std::string& dict_name, std::uint32_t total,
             const EntryAt& entry_at);

  /// The find text with a backslash before every delimiter character.
  static std::string EscapeFind(std::string_view find, char delimiter);

 private:
  bool WriteRange(CFileOut& cnt, CFileOut* dict, std::uint32_t start, std::uint32_t end,
                  const EntryAt& entry_at);
  bool Finish(CFileOut& writer, int code);

  FileSystem& files_;
  CIni& ini_;
  CMsg* msg_;
  CBag& escaper_;
  ReportCode report_;
  std::string line_;
};
