// Replacement engine of MODE 1 (and of every MODE other than 2 and 3).
//
// The entries apply one after another, in dictionary order, each over the whole line, so
// every entry sees what the earlier ones made of it. Within one entry the occurrences are
// replaced from left to right without overlap, matches start only at character boundaries,
// and the text an entry inserted is never searched again by that entry. An entry whose
// first character does not occur in the line is skipped with one table lookup.
//
// How the results are reached here (the results, counts, messages and questions are the
// ones of the plain algorithm that splices each hit into the line and marks the present
// characters again after every splice):
// - one rewrite pass per applied entry: the hits are found in the line as it was when the
//   entry began and the new line is built in a second buffer, then copied into Work;
// - the character table counts the characters of each key instead of only marking them,
//   and is updated from the entry's texts after the pass, so removing text can clear a key
//   without a new walk over the line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engines/DictList.h"
#include "engines/DictionaryLoader.h"
#include "engines/EngineErrors.h"
#include "memory/CBag.h"
#include "memory/CWIndex1.h"
#include "memory/CWork.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class LineProgress;

class CMem : private DictionaryTarget {
 public:
  /// None of the objects is owned; all must outlive the engine. msg and progress may be
  /// null (no messages; no progress display). Creates no store yet.
  CMem(CFileIn& in, CFileIn& dict, CFileOut& out, CIni& ini, CMsg* msg,
       LineProgress* progress);
  ~CMem() override;
  CMem(const CMem&) = delete;
  CMem& operator=(const CMem&) = delete;

  /// Creates the stores the engine lacks: WIndex (entryCount entries), Bag1 and Bag2
  /// (bagSize bytes each), Work (OutBufKB kilobytes). False after message 1.
  bool Prepare(std::uint64_t bagSize, std::uint32_t entryCount) override;
  /// Loads DictPath; false after a message (or a declined question of the reader).
  bool LoadDictionary();
  /// Loads every dictionary of the list, in order, and sets their FirstEntry.
  bool LoadDictionaries(DictList& dictFiles);
  /// Replaces the line the input reader has just delivered and writes it, with its line
  /// end, to the output writer. False after a message, a declined question or an abort.
  /// The caller has made Work larger than the line (GrowWork).
  bool ReplaceLine();
  /// Writes the count list and the new dictionary beside each dictionary.
  bool WriteCountList(DictList* dictFiles);
  /// Shows the message of code (mode 1 column).
  void ReportError(int code, const std::string& text) override;

  /// The size of Work in bytes; 0 before Prepare.
  std::uint32_t WorkBlockSize() const { return Work ? Work->BlockSize : 0; }
  /// Grows Work to size bytes, keeping its content; a size not above the present one
  /// changes nothing. False (no message) when memory is refused or Work is missing.
  bool GrowWork(std::uint64_t size);

  std::unique_ptr<CWIndex1> WIndex;
  std::unique_ptr<CBag> Bag1;
  std::unique_ptr<CBag> Bag2;
  std::unique_ptr<CWork> Work;

 private:
  // What the rewrite pass needs to know of an entry, worked out once at load time.
  struct EntryFacts {
    // The replacement, walked by characters on its own, ends with a lead byte that has no
    // byte after it: in the line that byte pairs with the byte that follows it.
    bool replace_ends_inside = false;
    // Characters with the entry's key in the find text and in the replacement.
    std::uint32_t find_keys = 0;
    std::uint32_t replace_keys = 0;
  };

  // DictionaryTarget.
  CBag& ReplacementBag() override { return *Bag2; }
  void RaiseBagGrowth(std::uint64_t fileSize) override;
  std::optional<std::uint32_t> LoadedEntries() const override;
  bool StoreEntry(const char* find, std::uint32_t findLength, const char* replace,
                  std::uint32_t replaceLength) override;
  bool ShrinkIndexes() override;

  bool ApplyEntries(bool showCounter);
  bool ApplyEntry(Entry1& entry, const EntryFacts& facts);
  // The growth question; on Yes Work and the output buffer grow. usedNow is the length of
  // the line at this point of the replacements.
  bool AskGrowWork(std::uint64_t usedNow);
  void CountKeys(const char* text, std::uint32_t length, std::int64_t delta);
  void ClearKeys(const char* text, std::uint32_t length);

  CFileIn& in_;
  CFileIn& dict_;
  CFileOut& out_;
  CIni& ini_;
  CMsg* msg_;
  LineProgress* progress_;
  EngineErrors errors_;

  // Per character key: how many characters with that key the text in Work holds (the
  // character table of the line; a key is present when its count is above 0).
  std::vector<std::uint32_t> key_counts_;
  std::vector<EntryFacts> facts_;
  // The line being built by the rewrite pass.
  std::string next_;
  // For replacements that end inside a character: per position of the old line, the
  // characters with the entry's key that a walk from there to the end meets.
  std::vector<std::uint32_t> suffix_keys_;
};
