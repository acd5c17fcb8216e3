// Replacement engine of MODE 1 (and of every MODE other than 2 and 3).
//
// The entries apply one after another, in dictionary order, each over the whole line, so
// every entry sees what the earlier ones made of it. Within one entry the occurrences are
// replaced from left to right without overlap, matches start only at character boundaries,
// and the text an entry inserted is never searched again by that entry. An entry whose
// first character does not occur in the line is skipped.
//
// Two ways reach the results (the results, counts, messages and questions are the ones of
// the plain algorithm that splices each hit into the line and marks the present
// characters again after every splice):
//
// The cascade (CascadePass), when no replacement ends inside a character (and in UTF-8
// the line is valid): one overlapping scan of the line tells which entries occur, and
// only those are visited. When the line shows the entry counter, the character table
// follows the line through the hits, so that every entry whose first character the line
// holds at its turn is shown in order. A long line is cut into pieces after characters
// that no find text holds: no occurrence can ever take in such a character, so each piece
// goes through the cascade on its own, and the growth question, which depends on the
// order of all the hits of the line, is settled afterwards from the counts (a line that
// would have asked goes through again in one piece).
//
// The character walk, for the other lines and dictionaries (a replacement that ends inside
// a character moves the boundaries), which must know at every step which first characters
// the line holds:
// - one rewrite pass per applied entry: the hits are found in the line as it was when the
//   entry began and the new line is built in a second buffer, then copied into Work;
// - the character table counts the characters of each key instead of only marking them,
//   and is updated from the entry's texts after the pass, so removing text can clear a key
//   without a new walk over the line;
// - the entries are reached through their first character: when a key appears in the line
//   its entries become candidates, and only candidates are visited, in dictionary order,
//   each still checked against the table; so a line costs what its characters select, not
//   the size of the dictionary;
// - a table of neighbouring character pairs seen in the line spares the search for an
//   entry whose first two characters never stand side by side there; on a long line the
//   search goes by the find text's byte that is rarest in the line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/CascadePass.h"
#include "engines/EngineBase.h"
#include "engines/OverlapAutomaton.h"
#include "memory/RecordIndex.h"
#include "memory/CWork.h"

class CMsg;
class LineProgress;

class CMem : public EngineBase {
 public:
  /// None of the objects is owned; all must outlive the engine. msg and progress may be
  /// null (no messages; no progress display). Creates no store yet.
  CMem(const EngineOptions& options, CMsg* msg, LineProgress* progress);
  ~CMem() override;

  /// Replaces the line in Work, which keeps pace with the input's buffer and always
  /// exceeds the line; a line that outgrows Work asks whether Work and the output's buffer
  /// may grow by OUTBUF.
  bool ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) override;
  std::uint32_t LoadedEntries() const override;
  std::uint32_t CountedEntries() const override;
  CountListEntry CountedEntry(std::uint32_t index) override;

  /// The size of Work in bytes; 0 before the stores exist.
  std::uint32_t WorkBlockSize() const { return Work ? Work->BlockSize : 0; }

  std::unique_ptr<CWIndex1> WIndex;
  std::unique_ptr<CWork> Work;

 private:
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
  static constexpr std::uint32_t kNoPair = 0x10000;
  // From this length on a line is searched by the rarest byte of the find text.
  static constexpr std::uint32_t kLongLine = 256;

  // What the rewrite pass needs to know of an entry, worked out once at load time.
  struct EntryFacts {
    // The slot of the find text's first two characters in the pair table; kNoPair when it
    // has only one character.
    std::uint32_t pair = kNoPair;
    // The replacement may join with the line's bytes around it into other characters. In
    // CP932: walked by characters on its own, it ends with a lead byte that has no byte
    // after it, which in the line pairs with the byte that follows. In UTF-8: it is not
    // valid UTF-8 throughout.
    bool replace_ends_inside = false;
    // Characters with the entry's key in the find text and in the replacement.
    std::uint32_t find_keys = 0;
    std::uint32_t replace_keys = 0;
  };
  // Where one entry's find text occurs in the line as it was when the entry began.
  struct Occurrences;
  // The cascade's hits: counted and checked against Work as they come, or kept for later.
  struct CountingHits;
  struct KeptHits;
  // Lines longer than this are cut into pieces of about this size for the cascade.
  static constexpr std::uint32_t kPieceBytes = 1024;

  // DictionaryTarget: creates WIndex (entry_count entries), Bag1 and Bag2 (bag_size bytes
  // each), Work (OUTBUF kilobytes).
  bool Prepare(std::uint64_t bag_size, std::uint32_t entry_count) override;
  bool StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                  std::uint32_t replace_length) override;
  bool ShrinkIndexes() override;

  // Grows Work to size bytes, keeping its content; a size not above the present one
  // changes nothing. False (no message) when memory is refused or Work is missing.
  bool GrowWork(std::uint64_t size);
  // Builds the automaton of the find texts on the first line; false when the dictionary
  // must take the character walk.
  bool CascadeReady();
  // The cascade over the line, showing the entry counter when counter is set; *result
  // shows the new line until the next call. kNotWhole: the line needs the character walk.
  CascadePass::Outcome Cascade(std::string_view line, bool counter, LineSink& out,
                               std::string_view* result);
  // The cascade piece by piece into pieces_out_ and piece_hits_ (in UTF-8 for valid lines
  // only). False when the hits in dictionary order would have outgrown Work.
  bool CascadeByPieces(std::string_view line);
  // Counts the hits of the pieces; with the counter, shows the entries in their turn.
  // False when the abort was requested.
  bool CountPieceHits(bool counter);
  // The counter over the cascade: the character table of the line at the start, and
  // emptied again at the end.
  void BeginCounter(std::string_view line);
  void EndCounter(std::string_view line, bool ok);
  // Shows the entries up to last (kNoEntry: all) whose first character the line holds;
  // false when the abort was requested.
  bool ShowEntriesThrough(std::uint32_t last);
  // After the entry's hits on the line: the character table follows its texts.
  void FollowHits(std::uint32_t entry, std::uint64_t hits);
  // The character walk over the line in Work.
  bool WalkLine(bool show_counter, LineSink& out);
  // The end of the piece that starts at start: after a character beyond kPieceBytes that
  // no find text holds, or the end of the line.
  std::uint32_t PieceEnd(const char* line, std::uint32_t length, std::uint32_t start) const;
  CascadePass::Texts EntryTexts() const;
  bool ApplyEntries(bool show_counter, LineSink& out);
  bool ApplyEntry(Entry1& entry, const EntryFacts& facts, LineSink& out);
  // On a long line: picks the find text's byte that is rarest in the line. False when that
  // byte does not occur, so that the entry cannot either.
  bool ChooseRareByte(Occurrences* search);
  // For a replacement that ends inside a character: how many characters with key the line
  // built so far (next_) and the rest of the old line after copied hold, walked as one.
  std::uint64_t KeysAfterHit(const char* old, std::uint32_t old_length, std::uint32_t copied,
                             std::uint32_t key, bool first_hit);
  std::uint64_t KeysAfterHitUtf8(const char* old, std::uint32_t old_length, std::uint32_t copied,
                                 std::uint32_t key, bool first_hit);
  // After an entry's hits: the tables follow the new line, which goes into Work.
  void TakeNewLine(const char* find, std::uint32_t find_length, const char* replace,
                   std::uint32_t replace_length, bool ends_inside, std::uint64_t hits);
  // The growth question; on Yes Work and the output buffer grow. used_now is the length of
  // the line at this point of the replacements.
  bool AskGrowWork(std::uint64_t used_now, LineSink& out);
  // Counts the characters of text into the table; keys that appear make candidates.
  void CountKeys(const char* text, std::uint32_t length);
  void ClearKeys(const char* text, std::uint32_t length);
  // The entries with this first character after the current one become candidates.
  void KeyAppeared(std::uint32_t key);
  // Calls f with the key of every character of text in the run's character set.
  template <class F>
  void EachKey(const char* text, std::uint32_t length, F f) const;
  // The lowest candidate, taken out; kNoEntry when there is none.
  std::uint32_t TakeCandidate();
  void DropCandidates();
  void BuildKeyIndex();
  void AddPairs(const char* text, std::uint32_t length);
  void ClearPairs();

  // The run's character set is UTF-8 (known from the first dictionary on), and the number
  // of character keys the tables hold (CharKey.h): in CP932 all, in UTF-8 those up to the
  // highest key of the characters of the find texts (a multiple of 64). Characters with
  // other keys are left out of the tables: no entry looks for them.
  bool utf8_ = false;
  std::uint32_t key_count_ = 0;
  // UTF-8: the line in Work may hold bytes that are part of no character, so characters
  // may join across the edges of a hit: every entry then counts the keys by walks.
  bool line_not_whole_ = false;
  // Per character key: how many characters with that key the text in Work holds (the
  // character table of the line; a key is present when its count is above 0).
  std::vector<std::uint32_t> key_counts_;
  std::vector<EntryFacts> facts_;
  // The line being built by the rewrite pass.
  std::string next_;
  // For replacements that end inside a character: per position of the old line, the
  // characters with the entry's key that a walk from there to the end meets; and the walk
  // over next_ so far (bytes walked, keys found, a CP932 lead byte waiting for its trail).
  std::vector<std::uint32_t> suffix_keys_;
  std::size_t walked_ = 0;
  std::uint64_t walked_keys_ = 0;
  int pending_lead_ = -1;
  // The entries of each first-character key, in dictionary order: those of key k are
  // key_entries_[key_start_[k] .. key_start_[k + 1]).
  std::vector<std::uint32_t> key_start_;
  std::vector<std::uint32_t> key_entries_;
  std::uint32_t keyed_entries_ = 0;  // entries the key index was built for
  // The candidates of the line: one bit per entry, and one bit per non-zero word of those.
  std::vector<std::uint64_t> candidates_;
  std::vector<std::uint64_t> candidate_words_;
  std::int64_t current_entry_ = -1;  // the entry being applied; -1 before the first
  // Pairs of neighbouring characters met in the line (by a hash of their keys), and the
  // slots set, to clear them after the line.
  std::vector<std::uint64_t> pair_bits_;
  std::vector<std::uint16_t> pair_marks_;
  bool pairs_kept_ = false;  // the pair table covers the line (a short one)
  // On a long line: how often each byte value occurs in it (counted when first needed).
  std::array<std::uint32_t, 256> byte_counts_{};
  bool byte_counts_valid_ = false;

  // The cascade: whether the dictionary allows it (known after the first line), the
  // automaton of the find texts and the characters they hold (one bit per key).
  enum class CascadeState { kUnknown, kReady, kUnfit };
  CascadeState cascade_state_ = CascadeState::kUnknown;
  std::uint32_t cascade_entries_ = 0;  // entries the automaton was built for
  OverlapAutomaton automaton_;
  std::unique_ptr<CascadePass> cascade_;
  std::vector<std::uint64_t> find_chars_;
  // The line built from the pieces, and the entry of each hit.
  std::string pieces_out_;
  std::vector<std::uint32_t> piece_hits_;
  // With the counter: the entries that hit the line, in order.
  std::vector<std::uint32_t> counter_hits_;
};
