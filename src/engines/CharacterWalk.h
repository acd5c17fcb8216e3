// The mode 1 engine's character walk: the way over a line for the dictionaries and lines
// the cascade cannot take (a replacement that joins with the bytes around it moves the
// character boundaries; a UTF-8 line with bytes of no character), and for lines that show
// the entry counter through the cascade's hand. It gives the plain algorithm's results,
// counts, messages and questions (splice each hit into the line, mark the present
// characters again after every splice) without its cost:
//
// - one rewrite pass per applied entry: the hits are found in the line as it was when the
//   entry began and the new line is built in a second buffer, then copied into Work;
// - the character table (CharacterTable.h) counts the characters of each key instead of
//   only marking them, and follows the entry's texts after the pass, so removing text can
//   clear a key without a new walk over the line;
// - only candidates are visited, in dictionary order, each still checked against the
//   table; so a line costs what its characters select, not the size of the dictionary;
// - a table of neighbouring character pairs seen in the line spares the search for an
//   entry whose first two characters never stand side by side there; on a long line the
//   search goes by the find text's byte that is rarest in the line.
//
// Compiled per row of the charset table: Traits tells where characters start, their keys
// and which texts join with their neighbours.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engines/CharacterTable.h"
#include "engines/LineProgress.h"
#include "engines/Mode1Lines.h"

template <class Traits>
class CharacterWalk {
 public:
  /// Neither is owned; both must outlive the walk.
  CharacterWalk(const Mode1Stores& stores, CharacterTable<Traits>& table)
      : s_(stores), table_(table), pair_bits_(65536 / 64, 0) {}

  /// Works out what the walk needs to know of each entry. Throws std::bad_alloc when
  /// memory runs out.
  void Build();
  /// Whether some entry's replacement joins with the bytes around it (the cascade cannot
  /// take such a dictionary). REQUIRES: Build.
  bool AnyReplacementJoins() const { return any_joins_; }

  /// Applies the entries to the line in Work, which is left holding the result; with
  /// show_counter, shows each entry whose first character the line holds at its turn.
  /// False after a message, a declined question or an abort. REQUIRES: Build, and the
  /// table built for the same entries.
  bool Walk(bool show_counter, LineSink& out);

 private:
  static constexpr std::uint32_t kNoPair = 0x10000;
  // From this length on a line is searched by the rarest byte of the find text.
  static constexpr std::uint32_t kLongLine = 256;

  // What the rewrite pass needs to know of an entry.
  struct EntryFacts {
    // The slot of the find text's first two characters in the pair table; kNoPair when it
    // has only one character.
    std::uint32_t pair = kNoPair;
    // The replacement can join with the line's bytes around it into other characters, and
    // it holds bytes of no character (which leave such bytes in the line).
    bool replace_joins = false;
    bool replace_loose = false;
    // Characters with the entry's key in the find text and in the replacement.
    std::uint32_t find_keys = 0;
    std::uint32_t replace_keys = 0;
  };

  // Where one entry's find text occurs in the line as it was when the entry began. On a
  // short line a plain substring search is quickest; on a long one the search looks for the
  // find text's byte that is rarest in the line and compares the rest around it.
  struct Occurrences {
    const char* old;  // the line when the entry began; moves when Work grows
    std::uint32_t old_length;
    const char* find;
    std::uint32_t find_length;
    bool by_rare_byte = false;
    std::uint32_t rare_at = 0;  // the rare byte's place in the find text

    // The next place at or after from where the find text occurs, at any byte; -1 if none.
    std::int64_t Next(std::uint32_t from) const {
      if (!by_rare_byte) {
        const void* hit = memmem(old + from, old_length - from, find, find_length);
        return hit == nullptr ? -1 : static_cast<const char*>(hit) - old;
      }
      const char rare = find[rare_at];
      const std::uint32_t last = old_length - (find_length - rare_at);  // last place of rare
      for (std::uint32_t y = from + rare_at; y <= last; ++y) {
        const void* hit = std::memchr(old + y, rare, last - y + 1);
        if (hit == nullptr) return -1;
        y = static_cast<std::uint32_t>(static_cast<const char*>(hit) - old);
        if (std::memcmp(old + (y - rare_at), find, find_length) == 0) return y - rare_at;
      }
      return -1;
    }
  };

  // The slot of a pair of neighbouring characters in the 64K-slot pair table.
  static std::uint16_t PairSlot(std::uint32_t first, std::uint32_t second) {
    const std::uint64_t both = (std::uint64_t{first} << 24) ^ second;
    return static_cast<std::uint16_t>((both * 0x9E3779B97F4A7C15ull) >> 48);
  }
  // Whether the character of n bytes at p has key.
  static bool IsKey(const char* p, std::size_t n, std::uint32_t key) {
    return Traits::HasKey(p, n) && Traits::Key(p, n) == key;
  }

  bool ApplyEntries(bool show_counter, LineSink& out);
  bool ApplyEntry(std::uint32_t i, LineSink& out);
  bool ChooseRareByte(Occurrences* search);
  std::uint64_t KeysAfterHit(const char* old, std::uint32_t old_length, std::uint32_t copied,
                             std::uint32_t key, bool first_hit);
  void TakeNewLine(const char* find, std::uint32_t find_length, const char* replace,
                   std::uint32_t replace_length, bool ends_inside, std::uint64_t hits);
  void AddPairs(const char* text, std::uint32_t length);
  void ClearPairs();

  const Mode1Stores& s_;
  CharacterTable<Traits>& table_;
  std::vector<EntryFacts> facts_;
  bool any_joins_ = false;
  // The line in Work may hold bytes that are part of no character, so characters may join
  // across the edges of a hit: every entry then counts the keys by walks.
  bool line_not_whole_ = false;
  // The line being built by the rewrite pass.
  std::string next_;
  // For walks over joining texts: per position of the old line, the characters with the
  // entry's key that a walk from there to the end meets; and the walk over next_ so far
  // (bytes walked, keys found).
  std::vector<std::uint32_t> suffix_keys_;
  std::size_t walked_ = 0;
  std::uint64_t walked_keys_ = 0;
  // Pairs of neighbouring characters met in the line (by a hash of their keys), and the
  // slots set, to clear them after the line.
  std::vector<std::uint64_t> pair_bits_;
  std::vector<std::uint16_t> pair_marks_;
  bool pairs_kept_ = false;  // the pair table covers the line (a short one)
  // On a long line: how often each byte value occurs in it (counted when first needed).
  std::array<std::uint32_t, 256> byte_counts_{};
  bool byte_counts_valid_ = false;
};

template <class Traits>
void CharacterWalk<Traits>::Build() {
  const std::uint32_t n = s_.index.RecordCount;
  const Entry1* entries = s_.index.Entries();
  facts_.assign(n, EntryFacts{});
  any_joins_ = false;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Entry1& e = entries[i];
    const char* find = s_.finds.TextAt(e.FindOffset);
    const char* replace = s_.replacements.TextAt(e.ReplaceOffset);
    EntryFacts& facts = facts_[i];
    const std::uint32_t key = e.Key();
    int seen = 0;
    std::uint32_t first = 0;
    Traits::ForEachKey(find, e.FindLength, [&](std::uint32_t k) {
      facts.find_keys += k == key;
      if (seen == 0) first = k;
      if (seen == 1) facts.pair = PairSlot(first, k);
      ++seen;
    });
    Traits::ForEachKey(replace, e.ReplaceLength,
                       [&](std::uint32_t k) { facts.replace_keys += k == key; });
    facts.replace_joins = Traits::Joins(replace, e.ReplaceLength);
    facts.replace_loose = Traits::HasLooseBytes(replace, e.ReplaceLength);
    any_joins_ = any_joins_ || facts.replace_joins;
  }
}

template <class Traits>
bool CharacterWalk<Traits>::Walk(bool show_counter, LineSink& out) {
  CWork& work = s_.work;
  table_.Visiting(-1);
  byte_counts_valid_ = false;
  line_not_whole_ = Traits::HasLooseBytes(work.Block, work.Used);
  table_.Count(work.Block, work.Used);
  // On a long line nearly every pair occurs: the search by the rarest byte serves instead.
  pairs_kept_ = work.Used < kLongLine;
  if (pairs_kept_) AddPairs(work.Block, work.Used);
  const bool ok = ApplyEntries(show_counter, out);
  // The table is exact for the text in Work, so clearing the keys of that text empties it.
  table_.Clear(work.Block, work.Used);
  ClearPairs();
  return ok;
}

template <class Traits>
bool CharacterWalk<Traits>::ApplyEntries(bool show_counter, LineSink& out) {
  for (;;) {
    const std::uint32_t i = table_.Take();
    if (i == CharacterTable<Traits>::kNoEntry) return true;
    table_.Visiting(i);
    if (!table_.FirstPresent(i)) continue;
    if ((show_counter && !s_.progress->ShowEntry(i)) || !ApplyEntry(i, out)) {
      table_.DropCandidates();
      return false;
    }
  }
}

// One pass of one entry over the line. Hits are searched in the line as it was when the
// entry began (`old`): after a hit the search goes on right after the find text there,
// which is where the plain algorithm goes on after the inserted text. The entry stops when
// its first character no longer occurs in the line built so far plus the rest of the old
// line, as the plain algorithm's new marking after each splice would tell.
template <class Traits>
bool CharacterWalk<Traits>::ApplyEntry(std::uint32_t i, LineSink& out) {
  CWork& work = s_.work;
  Entry1& entry = s_.index.Entries()[i];
  const EntryFacts& facts = facts_[i];
  const std::uint32_t find_length = entry.FindLength;
  const std::uint32_t replace_length = entry.ReplaceLength;
  const std::uint32_t old_length = work.Used;
  if (find_length == 0 || find_length > old_length) return true;
  Occurrences search{work.Block, old_length, s_.finds.TextAt(entry.FindOffset), find_length};
  const char* replace = replace_length > 0 ? s_.replacements.TextAt(entry.ReplaceOffset) : nullptr;
  if (pairs_kept_ && facts.pair != kNoPair &&
      ((pair_bits_[facts.pair >> 6] >> (facts.pair & 63)) & 1) == 0) {
    return true;  // its first two characters never stand side by side in the line
  }
  if (old_length >= kLongLine && find_length > 1 && !ChooseRareByte(&search)) return true;

  const std::uint32_t key = entry.Key();
  const std::uint64_t keys_at_start = table_.FirstCount(i);
  // Where the characters of the line may join across the edges of a hit, the key is
  // counted by walks (see KeysAfterHit).
  const bool ends_inside = facts.replace_joins || line_not_whole_;
  next_.clear();
  typename Traits::Cursor cursor;  // character starts of the old line
  std::uint32_t copied = 0;        // the old line before this has gone into next_
  std::uint32_t pos = 0;           // where the search goes on
  std::uint64_t hits = 0;
  while (std::uint64_t{pos} + find_length <= old_length) {
    const std::int64_t found = search.Next(pos);
    if (found < 0) break;
    const auto x = static_cast<std::uint32_t>(found);
    if (!cursor.IsStart(search.old, old_length, x) ||
        !cursor.EndsAt(search.old, old_length, x, x + find_length)) {
      pos = x + 1;
      continue;
    }
    if (replace_length > find_length) {
      const std::uint64_t grow = replace_length - find_length;
      const std::uint64_t after = old_length + (hits + 1) * grow;
      while (after >= work.BlockSize) {
        if (!s_.grow_work(after - grow, out)) return false;
        search.old = work.Block;
      }
    }
    next_.append(search.old + copied, x - copied);
    if (replace_length > 0) next_.append(replace, replace_length);
    copied = x + find_length;
    pos = copied;
    cursor.Reset(copied);
    ++hits;
    ++entry.Count;

    // A replacement that joins with the byte that follows it changes the characters after
    // a hit, which are then no longer those of the old line: the key is counted by walks.
    const std::uint64_t present =
        ends_inside ? KeysAfterHit(search.old, old_length, copied, key, hits == 1)
                    : keys_at_start + hits * facts.replace_keys - hits * facts.find_keys;
    if (present == 0) break;
  }
  if (hits == 0) return true;

  next_.append(search.old + copied, old_length - copied);
  TakeNewLine(search.find, find_length, replace, replace_length, ends_inside, hits);
  // A replacement with bytes of no character leaves a line that has some.
  if (facts.replace_loose) line_not_whole_ = true;
  return true;
}

template <class Traits>
bool CharacterWalk<Traits>::ChooseRareByte(Occurrences* search) {
  if (!byte_counts_valid_) {
    byte_counts_.fill(0);
    for (std::uint32_t i = 0; i < search->old_length; ++i) {
      ++byte_counts_[static_cast<unsigned char>(search->old[i])];
    }
    byte_counts_valid_ = true;
  }
  const char* find = search->find;
  std::uint32_t rare_at = 0;
  for (std::uint32_t j = 1; j < search->find_length; ++j) {
    if (byte_counts_[static_cast<unsigned char>(find[j])] <
        byte_counts_[static_cast<unsigned char>(find[rare_at])]) {
      rare_at = j;
    }
  }
  if (byte_counts_[static_cast<unsigned char>(find[rare_at])] == 0) return false;
  search->rare_at = rare_at;
  search->by_rare_byte = true;
  return true;
}

// How many characters with key the line built so far (next_) and the rest of the old line
// after copied hold, walked as one text. The counts of the old line's suffixes are made at
// the first hit; the characters of next_ that end at least kMaxCharBytes before its end are
// walked once, and the last few bytes each time with the old line's next bytes behind them
// (a character of next_ may take bytes of the old line after it).
template <class Traits>
std::uint64_t CharacterWalk<Traits>::KeysAfterHit(const char* old, std::uint32_t old_length,
                                                  std::uint32_t copied, std::uint32_t key,
                                                  bool first_hit) {
  if (first_hit) {
    suffix_keys_.assign(std::size_t{old_length} + 1, 0);
    const char* end = old + old_length;
    for (std::uint32_t y = old_length; y-- > 0;) {
      const std::size_t n = Traits::CharLength(old + y, end);
      suffix_keys_[y] = (IsKey(old + y, n, key) ? 1 : 0) + suffix_keys_[y + n];
    }
    walked_ = 0;
    walked_keys_ = 0;
  }
  const char* built = next_.data();
  const std::size_t size = next_.size();
  while (walked_ + Traits::kMaxCharBytes <= size) {
    const std::size_t n = Traits::CharLength(built + walked_, built + size);
    walked_keys_ += IsKey(built + walked_, n, key) ? 1 : 0;
    walked_ += n;
  }
  char joined[2 * Traits::kMaxCharBytes];
  const std::size_t tail = size - walked_;
  const std::size_t ahead = std::min<std::size_t>(Traits::kMaxCharBytes, old_length - copied);
  std::memcpy(joined, built + walked_, tail);
  std::memcpy(joined + tail, old + copied, ahead);
  std::uint64_t keys = walked_keys_;
  std::size_t t = 0;
  while (t < tail) {
    const std::size_t n = Traits::CharLength(joined + t, joined + tail + ahead);
    keys += IsKey(joined + t, n, key) ? 1 : 0;
    t += n;
  }
  return keys + suffix_keys_[copied + (t - tail)];
}

// After an entry's hits: the tables follow the new line, which goes into Work.
template <class Traits>
void CharacterWalk<Traits>::TakeNewLine(const char* find, std::uint32_t find_length,
                                        const char* replace, std::uint32_t replace_length,
                                        bool ends_inside, std::uint64_t hits) {
  CWork& work = s_.work;
  if (byte_counts_valid_) {
    for (std::uint32_t j = 0; j < find_length; ++j) {
      byte_counts_[static_cast<unsigned char>(find[j])] -= static_cast<std::uint32_t>(hits);
    }
    for (std::uint32_t j = 0; j < replace_length; ++j) {
      byte_counts_[static_cast<unsigned char>(replace[j])] += static_cast<std::uint32_t>(hits);
    }
  }
  if (ends_inside) {
    table_.Clear(work.Block, work.Used);
  } else {
    table_.Follow(find, find_length, replace, replace_length, hits);
  }
  // Cannot fail: every hit was checked against BlockSize.
  work.Assign(next_.data(), next_.size());
  if (ends_inside) table_.Count(work.Block, work.Used);
  if (pairs_kept_) {
    pairs_kept_ = work.Used < kLongLine;
    if (pairs_kept_) AddPairs(work.Block, work.Used);
  }
}

template <class Traits>
void CharacterWalk<Traits>::AddPairs(const char* text, std::uint32_t length) {
  bool have_previous = false;
  std::uint32_t previous = 0;
  Traits::ForEachKey(text, length, [&](std::uint32_t k) {
    if (have_previous) {
      const std::uint16_t slot = PairSlot(previous, k);
      std::uint64_t& word = pair_bits_[slot >> 6];
      const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
      if ((word & bit) == 0) {
        word |= bit;
        pair_marks_.push_back(slot);
      }
    }
    previous = k;
    have_previous = true;
  });
}

template <class Traits>
void CharacterWalk<Traits>::ClearPairs() {
  for (const std::uint16_t slot : pair_marks_) pair_bits_[slot >> 6] = 0;
  pair_marks_.clear();
}
