// Reading dictionary files into an engine, shared by the three engines.
//
// How an engine uses it: the engine implements DictionaryTarget (create its stores, store
// one entry, shrink its indexes, report an error; see below) and its LoadDictionary and
// LoadDictionaries only run a DictionaryLoader over its dictionary reader:
//
//   bool CMem::LoadDictionary() {
//     return DictionaryLoader(dict_, ini_, *this).LoadDictionary();
//   }
//
// The loader owns everything about the dictionary file itself: lines read with
// DictLineEnd, comments and empty lines skipped, the split at the delimiter with its
// backslash escape, the DICT_ALLOW_DEL rule, the unescaping of the replacement through the
// engine's Bag2 with InLineEnd, message 2 for an invalid line, the bag sizes, FirstEntry,
// closing the reader, and the shrink after a successful load. The engine decides how an
// entry is stored (plain bytes or UTF-16, which index) and reports its own store failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engines/DictList.h"

class CBag;
class CFileIn;
class CIni;

/// What an engine offers to the loader.
class DictionaryTarget {
 public:
  virtual ~DictionaryTarget() = default;

  /// Creates every store the engine lacks (bags of bag_size bytes, indexes for entry_count
  /// entries, and whatever else the first dictionary needs, such as mode 2's count index).
  /// False after the engine's message (code 1 with the store's name).
  virtual bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) = 0;
  /// The engine's Bag2, whose Unescape converts replacement texts. Exists after Prepare.
  virtual CBag& ReplacementBag() = 0;
  /// A later dictionary of file_size bytes follows in a multi-dictionary load: raise the
  /// GrowthStep of both bags to the engine's growth value for it when Bag1's is smaller.
  virtual void RaiseBagGrowth(std::uint64_t file_size) = 0;
  /// Entries loaded so far, recorded as the next dictionary's FirstEntry; none when the
  /// engine keeps no such number (mode 2 without a count list).
  virtual std::optional<std::uint32_t> LoadedEntries() const = 0;
  /// Stores one entry: the find text (at least one byte) and the replacement, already
  /// unescaped (replace_length 0 for a deleting entry; replace may then be null). False
  /// after the engine's message (code 3 with "Bag1", "Bag2" or "WIndex", or code 1).
  virtual bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                          std::uint32_t replace_length) = 0;
  /// Shrinks the indexes after a successful load. False after the engine's message.
  virtual bool ShrinkIndexes() = 0;
  /// The engine's ReportError.
  virtual void ReportError(int code, const std::string& text) = 0;
};

class DictionaryLoader {
 public:
  /// None of the objects is owned; all must outlive the loader.
  DictionaryLoader(CFileIn& dict, const CIni& ini, DictionaryTarget& target)
      : dict_(dict), ini_(ini), target_(target) {}

  /// Loads DictPath: Prepare with three quarters of its size for the bags (the division
  /// first) and DictEntries entries, the entries, the shrink. The reader is closed after a
  /// successful open. False after a message or a declined question.
  bool LoadDictionary();
  /// Loads every dictionary of files in order into the one engine and sets each one's
  /// FirstEntry. The bags start at the first file's size. Then the shrink.
  bool LoadDictionaries(DictList& files);

  /// The split of an entry line, done in place. Walks the line by CP932 characters; a
  /// single-byte delimiter that directly follows a single-byte backslash is escaped (the
  /// backslash is removed, the delimiter belongs to the find text); the first delimiter
  /// that is not escaped ends the find text. On success the find text is line[0,
  /// *find_length) and the replacement line[*replace_start, end), unchanged. False when the
  /// line has no such delimiter, the find text is empty, or the replacement is empty and
  /// allow_delete is off.
  static bool SplitEntryLine(std::string& line, char delimiter, bool allow_delete,
                             std::size_t* find_length, std::size_t* replace_start);

 private:
  bool ReadEntries();
  bool IsComment(const char* line, std::uint32_t length) const;

  CFileIn& dict_;
  const CIni& ini_;
  DictionaryTarget& target_;
  std::string line_;  // the copy of the line being split, reused
};
