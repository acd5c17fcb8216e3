// The mode 1 engine's cascade driver: the way over a line when no replacement joins with
// the bytes around it (and the line has no bytes of no character). One overlapping scan
// of the line (CascadePass over an OverlapAutomaton of the find texts) tells which entries
// occur, and only those are visited.
//
// When the line shows the entry counter, the character table (CharacterTable.h) follows
// the line through the hits, so that every entry whose first character the line holds at
// its turn is shown in order, as the character walk would show it. A long line is cut into
// pieces after characters that no find text holds: no occurrence can take in such a
// character, so each piece goes through the cascade on its own, and the growth question,
// which depends on the order of all the hits of the line, is settled afterwards from the
// counts (a line that would have asked goes through again in one piece).
//
// Compiled per row of the charset table (Traits).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engines/CascadePass.h"
#include "engines/CharacterTable.h"
#include "engines/LineProgress.h"
#include "engines/Mode1Lines.h"
#include "engines/OverlapAutomaton.h"

template <class Traits>
class Mode1Cascade {
 public:
  using Outcome = typename CascadePass<Traits>::Outcome;

  /// Neither is owned; both must outlive the driver.
  Mode1Cascade(const Mode1Stores& stores, CharacterTable<Traits>& table)
      : s_(stores), table_(table) {}

  /// Builds the automaton of the find texts unless some replacement joins with its
  /// neighbours; false when the dictionary must take the character walk (also when memory
  /// for the automaton runs short: the walk needs less). REQUIRES: the table built for the
  /// same entries.
  bool Build(bool any_replacement_joins);

  /// The cascade over the line, showing the entry counter when counter is set; *result
  /// shows the new line until the next call. kNotWhole: the line needs the character walk.
  Outcome Run(std::string_view line, bool counter, LineSink& out, std::string_view* result);

 private:
  // Lines longer than this are cut into pieces of about this size.
  static constexpr std::uint32_t kPieceBytes = 1024;
  static constexpr std::uint32_t kNoEntry = CharacterTable<Traits>::kNoEntry;

  // Counts each hit at once and asks the growth question where the line would reach the
  // end of Work, as the plain algorithm does at its splice. With the counter, the entries
  // before the first hit of an entry are shown first, as the character walk shows them.
  struct CountingHits : CascadePass<Traits>::HitSink {
    CountingHits(Mode1Cascade& driver, LineSink& out, bool counter)
        : driver_(driver), out_(out), counter_(counter) {}
    bool Hit(std::uint32_t entry, std::uint64_t length_before,
             std::uint64_t length_after) override {
      if (counter_ && entry != entry_) {
        if (entry_ != kNoEntry) driver_.FollowHits(entry_, hits_);
        entry_ = entry;
        hits_ = 0;
        if (!driver_.ShowEntriesThrough(entry)) return false;
      }
      while (length_after > length_before && length_after >= driver_.s_.work.BlockSize) {
        if (!driver_.s_.grow_work(length_before, out_)) return false;
      }
      ++driver_.s_.index.Entries()[entry].Count;
      ++hits_;
      return true;
    }
    // With the counter, after the pass: shows the entries after the last one that hit.
    bool Finish() {
      if (entry_ != kNoEntry) driver_.FollowHits(entry_, hits_);
      entry_ = kNoEntry;
      return driver_.ShowEntriesThrough(kNoEntry);
    }
    Mode1Cascade& driver_;
    LineSink& out_;
    const bool counter_;
    std::uint32_t entry_ = kNoEntry;  // the entry of the hits so far
    std::uint64_t hits_ = 0;
  };

  // Keeps the entry of each hit, for the counts and the growth check after the last piece.
  struct KeptHits : CascadePass<Traits>::HitSink {
    explicit KeptHits(std::vector<std::uint32_t>& hits) : hits_(hits) {}
    bool Hit(std::uint32_t entry, std::uint64_t, std::uint64_t) override {
      hits_.push_back(entry);
      return true;
    }
    std::vector<std::uint32_t>& hits_;
  };

  typename CascadePass<Traits>::Texts EntryTexts() const {
    typename CascadePass<Traits>::Texts texts;
    texts.entries = s_.index.Entries();
    texts.finds = s_.finds.TextAt(0);
    texts.replacements = s_.replacements.TextAt(0);
    return texts;
  }
  // The cascade piece by piece into pieces_out_ and piece_hits_ (for lines without bytes of
  // no character only). False when the hits in dictionary order would have outgrown Work.
  bool ByPieces(std::string_view line);
  // The end of the piece that starts at start: after a character beyond kPieceBytes that
  // no find text holds, or the end of the line.
  std::uint32_t PieceEnd(const char* line, std::uint32_t length, std::uint32_t start) const;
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

  const Mode1Stores& s_;
  CharacterTable<Traits>& table_;
  OverlapAutomaton automaton_;
  std::unique_ptr<CascadePass<Traits>> pass_;
  // The line built from the pieces, and the entry of each hit.
  std::string pieces_out_;
  std::vector<std::uint32_t> piece_hits_;
  // With the counter: the entries that hit the line, in order.
  std::vector<std::uint32_t> counter_hits_;
};

template <class Traits>
bool Mode1Cascade<Traits>::Build(bool any_replacement_joins) {
  pass_.reset();
  automaton_ = OverlapAutomaton();
  if (any_replacement_joins) return false;
  const std::uint32_t n = s_.index.RecordCount;
  try {
    std::vector<std::string_view> texts(n);
    const Entry1* entries = s_.index.Entries();
    for (std::uint32_t i = 0; i < n; ++i) {
      texts[i] = std::string_view(s_.finds.TextAt(entries[i].FindOffset), entries[i].FindLength);
    }
    automaton_.Build(texts, CascadePass<Traits>::kStarts, OverlapAutomaton::kTableBudget,
                     &Traits::IsLead);
    pass_ = std::make_unique<CascadePass<Traits>>(automaton_, n);
  } catch (const std::bad_alloc&) {
    automaton_ = OverlapAutomaton();
    return false;
  }
  return true;
}

template <class Traits>
typename Mode1Cascade<Traits>::Outcome Mode1Cascade<Traits>::Run(std::string_view line,
                                                                 bool counter, LineSink& out,
                                                                 std::string_view* result) {
  if (counter) BeginCounter(line);
  Outcome outcome = Outcome::kDone;
  // A long line goes piece by piece when it has no bytes of no character.
  const bool pieces = line.size() > kPieceBytes && !Traits::HasLooseBytes(line.data(), line.size());
  if (pieces && ByPieces(line)) {
    *result = pieces_out_;
    if (!CountPieceHits(counter)) outcome = Outcome::kStopped;
  } else {
    // The result is below BlockSize: every length on the way was checked.
    CountingHits hits(*this, out, counter);
    outcome = pass_->Run(line, EntryTexts(), hits, result, pieces);
    if (outcome == Outcome::kDone && counter && !hits.Finish()) outcome = Outcome::kStopped;
  }
  if (counter) EndCounter(line, outcome == Outcome::kDone);
  return outcome;
}

template <class Traits>
bool Mode1Cascade<Traits>::ByPieces(std::string_view line) {
  const auto length = static_cast<std::uint32_t>(line.size());
  pieces_out_.clear();
  piece_hits_.clear();
  KeptHits hits(piece_hits_);
  const typename CascadePass<Traits>::Texts texts = EntryTexts();
  for (std::uint32_t start = 0; start < length;) {
    const std::uint32_t end = PieceEnd(line.data(), length, start);
    std::string_view piece;
    // KeptHits refuses nothing, and the line is known to have no loose bytes.
    pass_->Run(line.substr(start, end - start), texts, hits, &piece, true);
    pieces_out_ += piece;
    start = end;
  }
  // The lengths the line goes through when the entries apply in dictionary order: each
  // entry moves it one way, so the longest is reached after some entry's last hit.
  std::sort(piece_hits_.begin(), piece_hits_.end());
  const Entry1* entries = s_.index.Entries();
  std::int64_t now = length;
  for (const std::uint32_t e : piece_hits_) {
    now += std::int64_t{entries[e].ReplaceLength} - std::int64_t{entries[e].FindLength};
    if (now >= std::int64_t{s_.work.BlockSize}) return false;
  }
  return true;
}

template <class Traits>
std::uint32_t Mode1Cascade<Traits>::PieceEnd(const char* line, std::uint32_t length,
                                             std::uint32_t start) const {
  if (length - start <= kPieceBytes) return length;
  auto i = static_cast<std::uint32_t>(Traits::StartAtOrAfter(line, length, start + kPieceBytes));
  while (i < length) {
    const std::size_t n = Traits::CharLength(line + i, line + length);
    // A character nothing can match ends the line (a CP932 lead byte alone).
    if (!Traits::HasKey(line + i, n)) return length;
    const std::uint32_t key = Traits::Key(line + i, n);
    i += static_cast<std::uint32_t>(n);
    if (table_.Number(key) == 0) return i;
  }
  return length;
}

template <class Traits>
bool Mode1Cascade<Traits>::CountPieceHits(bool counter) {
  Entry1* entries = s_.index.Entries();
  if (!counter) {
    for (const std::uint32_t e : piece_hits_) ++entries[e].Count;
    return true;
  }
  // The hits are sorted: each run is one entry's, shown before it counts.
  for (std::size_t i = 0; i < piece_hits_.size();) {
    const std::uint32_t e = piece_hits_[i];
    std::size_t j = i;
    while (j < piece_hits_.size() && piece_hits_[j] == e) ++j;
    if (!ShowEntriesThrough(e)) return false;
    entries[e].Count += static_cast<std::uint32_t>(j - i);
    FollowHits(e, j - i);
    i = j;
  }
  return ShowEntriesThrough(kNoEntry);
}

// The counter shows every entry whose first character the line holds when its turn comes.
// The character table follows the line through the cascade by the texts and hit counts of
// the entries that hit, as it follows the character walk.
template <class Traits>
void Mode1Cascade<Traits>::BeginCounter(std::string_view line) {
  table_.Visiting(-1);
  counter_hits_.clear();
  table_.Count(line.data(), line.size());
}

template <class Traits>
void Mode1Cascade<Traits>::EndCounter(std::string_view line, bool ok) {
  if (!ok) table_.DropCandidates();
  // A character the table counts came from the line or from a replacement that went in.
  table_.Clear(line.data(), line.size());
  const Entry1* entries = s_.index.Entries();
  for (const std::uint32_t e : counter_hits_) {
    if (entries[e].ReplaceLength == 0) continue;
    table_.Clear(s_.replacements.TextAt(entries[e].ReplaceOffset), entries[e].ReplaceLength);
  }
}

template <class Traits>
bool Mode1Cascade<Traits>::ShowEntriesThrough(std::uint32_t last) {
  for (;;) {
    const std::uint32_t i = table_.Take();
    if (i == kNoEntry) break;
    if (i > last) {
      table_.PutBack(i);
      break;
    }
    table_.Visiting(i);
    if (table_.FirstPresent(i) && !s_.progress->ShowEntry(i)) return false;
  }
  if (last != kNoEntry) table_.Visiting(last);
  return true;
}

template <class Traits>
void Mode1Cascade<Traits>::FollowHits(std::uint32_t entry, std::uint64_t hits) {
  const Entry1& e = s_.index.Entries()[entry];
  table_.Visiting(entry);
  counter_hits_.push_back(entry);
  table_.Follow(s_.finds.TextAt(e.FindOffset), e.FindLength,
                s_.replacements.TextAt(e.ReplaceOffset), e.ReplaceLength, hits);
}
