// Reading a dictionary into an engine, shared by the three engines.
//
// How an engine uses it: the engine implements DictionaryTarget (create its stores, store
// one entry, shrink its indexes, report an error; see below), and EngineBase runs a
// DictionaryLoader over each dictionary the caller has opened:
//
//   DictionaryLoader(dictionary, options, *this).Load(size, role);
//
// The loader owns everything about the dictionary's lines: lines read with DICT_LF,
// comments and empty lines skipped, the split at the delimiter with its backslash escape,
// the DICT_ALLOW_DEL rule, the unescaping of the replacement through the engine's Bag2
// with IN_LF, the message for an invalid line, and the bag sizes each dictionary's role
// asks for. The engine decides how an entry is stored (plain bytes or UTF-16, which
// index) and reports its own store failures. Opening and closing the file is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/Engine.h"
#include "engines/EngineErrors.h"
#include "engines/EngineOptions.h"

class CBag;
class Charset;
class LineSource;

/// What an engine offers to the loader.
class DictionaryTarget {
 public:
  virtual ~DictionaryTarget() = default;

  /// Creates every store the engine lacks (bags of bag_size bytes, indexes for entry_count
  /// entries, and whatever else the first dictionary needs, such as mode 2's count index).
  /// False after the engine's kStoreNotCreated message.
  virtual bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) = 0;
  /// The engine's Bag2, whose Unescape converts replacement texts. Exists after Prepare.
  virtual CBag& ReplacementBag() = 0;
  /// A later dictionary of file_size bytes follows in a multi-dictionary load: raise the
  /// GrowthStep of both bags to the engine's growth value for it when Bag1's is smaller.
  virtual void RaiseBagGrowth(std::uint64_t file_size) = 0;
  /// Stores one entry: the find text (at least one byte) and the replacement, already
  /// unescaped (replace_length 0 for a deleting entry; replace may then be null). False
  /// after the engine's message (kStoreFull or kStoreNotCreated).
  virtual bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                          std::uint32_t replace_length) = 0;
  /// Shrinks the indexes after the last dictionary. False after the engine's message.
  virtual bool ShrinkIndexes() = 0;
  /// Shows an engine message.
  virtual void Report(EngineError error, const ErrorDetail& detail) const = 0;
};

class DictionaryLoader {
 public:
  /// None of the objects is owned; all must outlive the loader.
  DictionaryLoader(LineSource& dictionary, const EngineOptions& options, DictionaryTarget& target)
      : dict_(dictionary), options_(options), target_(target) {}

  /// Prepares the stores for a dictionary of size bytes in its role (kOnly: three quarters
  /// of the size for the bags, the division first; otherwise the whole size, and a later
  /// dictionary of a list raises the bags' growth) with DICT_ENTRY entries, then reads
  /// every entry to the end of the dictionary. False after a message or a declined
  /// question of the source, and without a message when a termination signal arrived.
  bool Load(std::uint64_t size, DictionaryRole role);

  /// The split of an entry line, done in place. Walks the line by characters; a
  /// single-byte delimiter that directly follows a single-byte backslash is escaped (the
  /// backslash is removed, the delimiter belongs to the find text); the first delimiter
  /// that is not escaped ends the find text. On success the find text is line[0,
  /// *find_length) and the replacement line[*replace_start, end), unchanged. False when the
  /// line has no such delimiter, the find text is empty, or the replacement is empty and
  /// allow_delete is off.
  static bool SplitEntryLine(std::string& line, const Charset& charset, char delimiter,
                             bool allow_delete, std::size_t* find_length,
                             std::size_t* replace_start);

 private:
  bool ReadEntries();
  bool IsComment(const char* line, std::uint32_t length) const;

  LineSource& dict_;
  const EngineOptions& options_;
  DictionaryTarget& target_;
  std::string line_;  // the copy of the line being split, reused
};
