// The replacement engine of MODE 2: one pass over the line from left to right.
//
// At each character position the entries whose find text begins there are tried in
// dictionary order; the first that matches is written in place of the matched bytes and
// the walk goes on right after them, so nothing written is searched again and entries do
// not cascade. Where nothing matches, the character (one byte, or a lead byte with its
// trail byte) is copied. Worked examples (entries in dictionary order):
//
//   a->b, b->c     on ab    gives bc       (mode 1 would give cc)
//   ab->X, abc->Y  on abcd  gives Xcd      (the earlier entry wins although shorter)
//   abc->Y, ab->X  on abcd  gives Yd
//   b->X, ab->Y    on ab    gives Y        (the match at position 0 comes first)
//   aa->x          on aaa   gives xa
//   a->aa          on aaa   gives aaaaaa
//   A->Z           on 0x83 0x41 leaves it (a match never starts on a trail byte)
//
// A line whose last byte is a lone lead byte fails with message 4. The entries are filed by
// the first byte of their find text (FirstByteTable); a trie over the same entries finds
// the winner at a position without trying the bucket's entries one by one. Counts are kept
// only with COUNTLIST, in CountIndex, in dictionary order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engines/DictList.h"
#include "engines/DictionaryLoader.h"
#include "engines/EngineErrors.h"
#include "engines/FirstMatchTrie.h"
#include "memory/CBag.h"
#include "memory/CWIndex2.h"
#include "memory/CWIndex21.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class LineProgress;

class CMem2 : private DictionaryTarget {
 public:
  /// Keeps the references (none is owned; all must outlive the engine); creates no store.
  /// msg and progress may be null.
  CMem2(CFileIn& in, CFileIn& dict, CFileOut& out, CIni& ini, CMsg* msg, LineProgress* progress);
  ~CMem2() override;
  CMem2(const CMem2&) = delete;
  CMem2& operator=(const CMem2&) = delete;

  /// Loads DictPath, or every dictionary of the list (setting each one's FirstEntry when
  /// COUNTLIST is on). False after a message.
  bool LoadDictionary();
  bool LoadDictionaries(DictList& dict_files);
  /// Replaces the line the input reader has just delivered and writes it, with its line
  /// end, to the output writer. False after a message, a refused write or an abort.
  bool ReplaceLine();
  /// The count list and new dictionary from CountIndex (dict_files null: single dictionary,
  /// beside the dictionary reader's last file). False after a message.
  bool WriteCountList(DictList* dict_files);

  /// Creates Bag1 and Bag2, and CountIndex when COUNTLIST is on, where missing. False
  /// after message 1.
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override;
  /// Shows the message of code (mode 2 column).
  void ReportError(int code, const std::string& text) override;

  /// One slot per first byte: the number of entries and their records in dictionary order
  /// (no index while the number is 0).
  struct Slot {
    std::uint32_t Count = 0;
    std::unique_ptr<CWIndex2> Index;
  };
  std::array<Slot, 256> FirstByteTable;
  /// All entries in dictionary order with their counts; only with COUNTLIST.
  std::unique_ptr<CWIndex21> CountIndex;
  std::unique_ptr<CBag> Bag1;
  std::unique_ptr<CBag> Bag2;

 private:
  // DictionaryTarget, used by the loader.
  CBag& ReplacementBag() override { return *Bag2; }
  void RaiseBagGrowth(std::uint64_t file_size) override;
  std::optional<std::uint32_t> LoadedEntries() const override;
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override;
  // Fits every slot index below DictEntries records to its records (message 5 on
  // failure), then builds the lookup over all entries.
  bool ShrinkIndexes() override;

  bool BuildLookup();
  bool Copy(const unsigned char* from, std::uint32_t n, bool* written);

  CFileIn& in_;
  CFileIn& dict_;
  CFileOut& out_;
  CIni& ini_;
  CMsg* msg_;
  LineProgress* progress_;
  EngineErrors errors_;

  FirstMatchTrie trie_;
  // Per byte: 0 starts no entry (single byte), 1 starts no entry (lead byte), 2 starts one.
  std::array<unsigned char, 256> byte_kind_{};
  std::uint32_t entry_count_ = 0;
};
