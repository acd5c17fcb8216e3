// The character table of a line for the mode 1 engine: how many characters of each key
// the line holds as the entries apply one after another, and which entries are candidates,
// that is, whose first character has appeared in the line since the entries before them
// were visited. Both ways over a line use it: the character walk (CharacterWalk.h) to
// visit only the entries whose first character is present, and the entry counter over
// the cascade (Mode1Cascade.h) to show those entries.
//
// Keys are numbered densely (DenseKeys.h) over the characters of the find texts, so the
// table has the size of the dictionary's alphabet; characters no find text holds share
// number 0, which no entry has.
//
//   entries  0: "ab" -> "x",  1: "b" -> "",  2: "x" -> "y"       line "ab"
//   Count("ab")                    a:1 b:1; candidates 0 (first character a) and 1 (b)
//   Take() == 0, which hits once;  Follow("ab", "x", 1): a:0 b:0 x:1; 2 is a candidate
//   Take() == 1, but b is absent now (FirstPresent): no search
//   Take() == 2, and x is present
//
// Between lines every count is 0 and no entry is a candidate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engines/DenseKeys.h"
#include "memory/Entries.h"

template <class Traits>
class CharacterTable {
 public:
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

  /// Indexes the entries: their find texts' characters make the alphabet, and each entry
  /// is filed under its first character. Throws std::bad_alloc when memory runs out.
  void Build(const Entry1* entries, std::uint32_t count, const char* finds) {
    keys_.Reset(Traits::kKeyCount);
    for (std::uint32_t i = 0; i < count; ++i) {
      Traits::ForEachKey(finds + entries[i].FindOffset, entries[i].FindLength,
                         [&](std::uint32_t key) { keys_.Add(key); });
      // A first character that a walk over a line never gives (a CP932 lead byte alone)
      // gets a number too, which is never counted: such an entry never applies.
      keys_.Add(entries[i].Key());
    }
    const std::uint32_t alphabet = keys_.Size() + 1;
    counts_.assign(alphabet, 0);
    entry_key_.resize(count);
    key_start_.assign(std::size_t{alphabet} + 1, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
      entry_key_[i] = keys_.Of(entries[i].Key());
      ++key_start_[entry_key_[i] + 1];
    }
    for (std::size_t k = 1; k < key_start_.size(); ++k) key_start_[k] += key_start_[k - 1];
    key_entries_.assign(count, 0);
    std::vector<std::uint32_t> next(key_start_.begin(), key_start_.end() - 1);
    for (std::uint32_t i = 0; i < count; ++i) key_entries_[next[entry_key_[i]]++] = i;
    candidates_.assign((std::size_t{count} + 63) / 64, 0);
    candidate_words_.assign((candidates_.size() + 63) / 64, 0);
    current_ = -1;
  }

  /// The number of a character's key: 0 when no find text holds the character.
  std::uint32_t Number(std::uint32_t key) const { return keys_.Of(key); }
  /// How many characters like the first one of entry the line holds.
  std::uint32_t FirstCount(std::uint32_t entry) const { return counts_[entry_key_[entry]]; }
  bool FirstPresent(std::uint32_t entry) const { return FirstCount(entry) != 0; }

  /// The entries before entry have been visited (-1 before the first): only later ones
  /// become candidates from now on.
  void Visiting(std::int64_t entry) { current_ = entry; }

  /// Counts the characters of text into the table; entries after the current one whose
  /// first character appears become candidates.
  void Count(const char* text, std::size_t length) {
    Traits::ForEachKey(text, length, [&](std::uint32_t key) {
      const std::uint32_t k = keys_.Of(key);
      if (counts_[k]++ == 0) Appeared(k);
    });
  }
  /// Sets the counts of the characters of text to 0: once for the text a line consists
  /// of, the table is empty again.
  void Clear(const char* text, std::size_t length) {
    Traits::ForEachKey(text, length, [&](std::uint32_t key) { counts_[keys_.Of(key)] = 0; });
  }
  /// After hits of an entry that replaced find by replace: the line lost hits times the
  /// characters of find and gained hits times those of replace.
  void Follow(const char* find, std::size_t find_length, const char* replace,
              std::size_t replace_length, std::uint64_t hits) {
    Traits::ForEachKey(find, find_length, [&](std::uint32_t key) {
      std::uint32_t& count = counts_[keys_.Of(key)];
      count = static_cast<std::uint32_t>(count - hits);
    });
    Traits::ForEachKey(replace, replace_length, [&](std::uint32_t key) {
      const std::uint32_t k = keys_.Of(key);
      if (counts_[k] == 0) Appeared(k);
      counts_[k] = static_cast<std::uint32_t>(counts_[k] + hits);
    });
  }

  /// The lowest candidate, taken out; kNoEntry when there is none.
  std::uint32_t Take() {
    const std::size_t words = candidate_words_.size();
    // Every candidate lies after the current entry, so the search starts there.
    for (std::size_t s = static_cast<std::size_t>(current_ + 1) >> 12; s < words; ++s) {
      const std::uint64_t summary = candidate_words_[s];
      if (summary == 0) continue;
      const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(summary));
      std::uint64_t& word = candidates_[w];
      const auto bit = static_cast<std::uint32_t>(__builtin_ctzll(word));
      word &= word - 1;
      if (word == 0) candidate_words_[s] = summary & (summary - 1);
      return static_cast<std::uint32_t>(w * 64) + bit;
    }
    return kNoEntry;
  }
  /// Makes entry a candidate again (one taken too early).
  void PutBack(std::uint32_t entry) { Mark(entry); }
  /// No entry is a candidate any more (a line that ended early).
  void DropCandidates() {
    std::fill(candidates_.begin(), candidates_.end(), 0);
    std::fill(candidate_words_.begin(), candidate_words_.end(), 0);
  }

 private:
  // The entries of key number k after the current one become candidates. They are filed
  // in dictionary order, so those after the current entry are the last ones.
  void Appeared(std::uint32_t k) {
    for (std::uint32_t j = key_start_[k + 1]; j > key_start_[k]; --j) {
      const std::uint32_t e = key_entries_[j - 1];
      if (std::int64_t{e} <= current_) break;
      Mark(e);
    }
  }
  void Mark(std::uint32_t e) {
    candidates_[e >> 6] |= std::uint64_t{1} << (e & 63);
    candidate_words_[e >> 12] |= std::uint64_t{1} << ((e >> 6) & 63);
  }

  DenseKeys keys_;
  // Per key number: how many characters of it the line holds.
  std::vector<std::uint32_t> counts_;
  // Per entry: its first character's number. The entries of number k, in dictionary
  // order, are key_entries_[key_start_[k] .. key_start_[k + 1]).
  std::vector<std::uint32_t> entry_key_;
  std::vector<std::uint32_t> key_start_;
  std::vector<std::uint32_t> key_entries_;
  // The candidates: one bit per entry, and one bit per non-zero word of those.
  std::vector<std::uint64_t> candidates_;
  std::vector<std::uint64_t> candidate_words_;
  std::int64_t current_ = -1;
};
