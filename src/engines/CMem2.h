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
// In UTF-8 a character is a valid sequence of up to four bytes (any other byte stands
// alone), and a match must also end at a character boundary: the first entry in
// dictionary order that does wins. A CP932 line whose last byte is a lone lead byte fails
// with kInputLine; a UTF-8 line never does. The entries are filed by
// the first byte of their find text (FirstByteTable); a filter on the first bytes
// (StartFilter) picks the few positions where an entry may begin, and a trie over the same
// entries finds the winner there without trying the bucket's entries one by one. Counts are
// kept only with COUNTLIST, in CountIndex, in dictionary order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engines/EngineBase.h"
#include "engines/FirstMatchTrie.h"
#include "engines/StartFilter.h"
#include "memory/RecordIndex.h"

class CMsg;
class LineProgress;

class CMem2 : public EngineBase {
 public:
  /// None of the objects is owned; all must outlive the engine. msg and progress may be
  /// null. Creates no store yet.
  CMem2(const EngineOptions& options, CMsg* msg, LineProgress* progress);
  ~CMem2() override;

  bool ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) override;
  std::uint32_t LoadedEntries() const override { return entry_count_; }
  std::uint32_t CountedEntries() const override;
  CountListEntry CountedEntry(std::uint32_t index) override;

  /// One slot per first byte: the number of entries and their records in dictionary order
  /// (no index while the number is 0).
  struct Slot {
    std::uint32_t Count = 0;
    std::unique_ptr<CWIndex2> Index;
  };
  std::array<Slot, 256> FirstByteTable;
  /// All entries in dictionary order with their counts; only with COUNTLIST.
  std::unique_ptr<CWIndex21> CountIndex;

 private:
  // DictionaryTarget: creates Bag1 and Bag2, and CountIndex when COUNTLIST is on.
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override;
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override;
  // Fits every slot index below DICT_ENTRY records to its records (kSlotsNotFitted on
  // failure), then builds the lookup over all entries.
  bool ShrinkIndexes() override;

  // The line's two ways, compiled per row of the charset table (Traits); BuildLookup picks
  // those of the run's set.
  using LineWay = bool (CMem2::*)(std::string_view, const LineContext&, LineSink&, bool*);

  bool BuildLookup();
  bool Copy(LineSink& out, const unsigned char* from, std::uint32_t n, bool* written);
  // The line with the filter: only the positions it lets through are looked at.
  template <class Traits>
  bool ScanLine(std::string_view text, const LineContext& context, LineSink& out, bool* written);
  // A long line, character by character: every character start whose byte starts an entry
  // is shown as the position, before the entries are tried there.
  template <class Traits>
  bool WalkLine(std::string_view text, const LineContext& context, LineSink& out, bool* written);
  // The entry that wins at the character start pos among those that end where a
  // character ends; FirstMatchTrie::kNoMatch when none.
  template <class Traits>
  std::uint32_t Match(const unsigned char* line, std::uint32_t length, std::uint32_t pos) const;
  // The position after the character at pos; length + 1 when the line ends inside it.
  template <class Traits>
  static std::uint32_t NextCharacter(const unsigned char* line, std::uint32_t length,
                                     std::uint32_t pos);
  // Writes the replacement of the entry of that rank that matched at `at`, and counts it.
  bool WriteMatch(LineSink& out, const unsigned char* at, std::uint32_t rank, bool* written);
  std::uint32_t MatchLength(const unsigned char* at, std::uint32_t rank) const;

  StartFilter filter_;
  FirstMatchTrie trie_;
  // Per byte: some entry's find text starts with it.
  std::array<bool, 256> starts_{};
  std::uint32_t entry_count_ = 0;
  bool counting_ = false;  // COUNTLIST, with its index
  LineWay scan_ = nullptr;
  LineWay walk_ = nullptr;
};
