// The mode 1 cascade over one text: the entries apply one after another in dictionary
// order, each to the whole text as the earlier ones left it, replacing every occurrence
// that starts at a character boundary, from left to right and without overlap; the text an
// entry inserted is not searched again by that entry.
//
// Only entries that occur are visited. One overlapping scan of the text (OverlapAutomaton)
// tells which entries occur in it; after an entry replaced, the neighbourhood of each
// inserted text (the longest find text less one byte on each side) is scanned again, and
// the later entries found there join the queue. An entry whose occurrence an earlier entry
// destroyed is still visited and finds nothing.
//
// The rule holds as long as no replacement joins with the bytes around it (then the
// character boundaries of the text never move: the text before a replacement, the
// replacement and the text after it are each whole characters). The caller keeps other
// dictionaries away. Where a line can hold bytes of no character (UTF-8), the line must
// have none, and an occurrence must also end at a character boundary; the automaton may
// then find occurrences at any byte. A line with such bytes is checked only when something
// occurs in it, and is handed back.
//
// Compiled per row of the charset table (Traits); for a set whose characters are a lead
// byte with the byte after it, the automaton is built to report only occurrences at
// character starts (OverlapAutomaton::Starts::kCharacters).
//
//   entries  a -> ab,  bb -> c   on "aba"   gives "acab"  (the second sees "abbab")
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/OverlapAutomaton.h"
#include "memory/Entries.h"

template <class Traits>
class CascadePass {
 public:
  /// Where the texts of the entries lie: entry i is entries[i], its find text at
  /// finds + FindOffset, its replacement at replacements + ReplaceOffset.
  struct Texts {
    const Entry1* entries = nullptr;
    const char* finds = nullptr;
    const char* replacements = nullptr;
  };

  /// Told of every replacement before it is made, with the text's length before and after
  /// it. False stops the pass (the text is then left half done).
  class HitSink {
   public:
    virtual ~HitSink() = default;
    virtual bool Hit(std::uint32_t entry, std::uint64_t length_before,
                     std::uint64_t length_after) = 0;
  };

  /// Where occurrences may start, for the automaton the pass works with.
  static constexpr OverlapAutomaton::Starts kStarts =
      Traits::kLeadTrail           ? OverlapAutomaton::Starts::kCharacters
      : Traits::kSelfSynchronizing ? OverlapAutomaton::Starts::kUtf8
                                   : OverlapAutomaton::Starts::kAnyByte;

  /// automaton holds the find texts of the entries (text i of entry i), built with kStarts
  /// (and Traits::IsLead); it is not owned and must outlive the pass, as must the entries
  /// of every Run.
  CascadePass(const OverlapAutomaton& automaton, std::uint32_t entry_count)
      : automaton_(automaton), queued_((std::size_t{entry_count} + 63) / 64, 0) {}

  /// How a Run ended.
  enum class Outcome {
    kDone,      // every entry applied
    kStopped,   // hits refused a replacement
    kNotWhole,  // some entry occurs, and the line holds bytes of no character; nothing
                // was applied, the line needs the character walk
  };

  /// Applies every entry to line, which starts at a character boundary; *result shows the
  /// new text until the next call (line itself when no entry occurs in it). Bytes of no
  /// character are looked for only when some entry occurs in the line, unless the caller
  /// knows there are none (whole_known).
  Outcome Run(std::string_view line, const Texts& texts, HitSink& hits, std::string_view* result,
              bool whole_known = false);

 private:
  void Queue(std::uint32_t entry);
  std::uint32_t Pop();
  bool ApplyEntry(std::uint32_t entry, std::string& text, const Texts& texts, HitSink& hits);
  // Scans the neighbourhood of the texts the entry inserted (at edits_, insert_length
  // bytes each) and queues the later entries that occur there.
  void Rescan(const std::string& text, std::uint32_t entry, std::uint32_t insert_length);

  // Whether an occurrence at x of n bytes lies on character boundaries of the old text,
  // the cursor knowing a start at or before x.
  static bool OnBoundaries(typename Traits::Cursor& cursor, const char* old, std::size_t length,
                           std::size_t x, std::size_t n) {
    return cursor.IsStart(old, length, x) && cursor.EndsAt(old, length, x, x + n);
  }
  // The first character start at or after x of a text walked from its start.
  static std::size_t BoundaryFrom(const std::string& text, std::size_t x) {
    typename Traits::Cursor cursor;
    return cursor.IsStart(text.data(), text.size(), x) ? x : x + 1;
  }
  // The first place at or after from where find occurs in text[0, length), at any byte;
  // length when there is none. Short find texts are found quickest by their first byte;
  // longer ones go to memmem, which stays linear whatever the bytes.
  static std::size_t FindFrom(const char* text, std::size_t length, std::size_t from,
                              const char* find, std::size_t find_length);

  const OverlapAutomaton& automaton_;
  // The entries waiting for their turn: a heap (lowest first) and one bit per entry.
  std::vector<std::uint32_t> heap_;
  std::vector<std::uint64_t> queued_;
  // The occurrences the first scan of the text found (when there were few), good while no
  // entry has replaced anything: the first entry applied needs no search.
  struct Found {
    std::uint32_t entry;
    std::uint32_t end;
  };
  static constexpr std::size_t kFoundKept = 64;
  std::vector<Found> found_;
  bool pristine_ = false;
  // The text as the entries so far left it; the text being built by an entry, and where
  // its replacements start in it.
  std::string text_;
  std::string next_;
  std::vector<std::uint32_t> edits_;
};

template <class Traits>
std::size_t CascadePass<Traits>::FindFrom(const char* text, std::size_t length, std::size_t from,
                                          const char* find, std::size_t find_length) {
  if (find_length > length || from > length - find_length) return length;
  if (find_length > 16) {
    const void* hit = memmem(text + from, length - from, find, find_length);
    return hit == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(hit) - text);
  }
  const std::size_t last = length - find_length;
  while (from <= last) {
    const void* hit = std::memchr(text + from, find[0], last - from + 1);
    if (hit == nullptr) return length;
    const auto x = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
    if (std::memcmp(text + x + 1, find + 1, find_length - 1) == 0) return x;
    from = x + 1;
  }
  return length;
}

template <class Traits>
void CascadePass<Traits>::Queue(std::uint32_t entry) {
  std::uint64_t& word = queued_[entry >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (entry & 63);
  if ((word & bit) != 0) return;
  word |= bit;
  heap_.push_back(entry);
  std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
}

template <class Traits>
std::uint32_t CascadePass<Traits>::Pop() {
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
  const std::uint32_t entry = heap_.back();
  heap_.pop_back();
  queued_[entry >> 6] &= ~(std::uint64_t{1} << (entry & 63));
  return entry;
}

template <class Traits>
typename CascadePass<Traits>::Outcome CascadePass<Traits>::Run(std::string_view line,
                                                               const Texts& texts, HitSink& hits,
                                                               std::string_view* result,
                                                               bool whole_known) {
  found_.clear();
  automaton_.Scan(line.data(), line.size(), [this](std::uint32_t e, std::size_t end) {
    Queue(e);
    if (found_.size() <= kFoundKept) found_.push_back({e, static_cast<std::uint32_t>(end)});
  });
  *result = line;
  if (heap_.empty()) return Outcome::kDone;
  if (!whole_known && Traits::HasLooseBytes(line.data(), line.size())) {
    while (!heap_.empty()) Pop();
    return Outcome::kNotWhole;
  }
  pristine_ = found_.size() <= kFoundKept;
  text_.assign(line.data(), line.size());
  while (!heap_.empty()) {
    if (!ApplyEntry(Pop(), text_, texts, hits)) {
      while (!heap_.empty()) Pop();
      return Outcome::kStopped;
    }
  }
  *result = text_;
  return Outcome::kDone;
}

// The occurrences are searched in the text as it was when the entry began; after a hit
// the search goes on right after the find text, which is where the rule goes on after the
// inserted text. The new text is built beside the old one and takes its place at the end.
template <class Traits>
bool CascadePass<Traits>::ApplyEntry(std::uint32_t entry, std::string& text, const Texts& texts,
                                     HitSink& hits) {
  const Entry1& e = texts.entries[entry];
  const std::size_t find_length = e.FindLength;
  const std::size_t replace_length = e.ReplaceLength;
  const std::size_t length = text.size();
  if (find_length == 0 || find_length > length) return true;
  const char* find = texts.finds + e.FindOffset;
  const char* replace = replace_length > 0 ? texts.replacements + e.ReplaceOffset : nullptr;
  const char* old = text.data();

  next_.clear();
  edits_.clear();
  std::size_t copied = 0;          // the old text before this has gone into next_
  typename Traits::Cursor cursor;  // character starts of the old text
  std::size_t pos = 0;             // where the search goes on
  std::uint64_t now = length;
  std::size_t next_found = 0;  // in found_, while the text is as the scan saw it
  while (pos + find_length <= length) {
    std::size_t x;
    if (pristine_) {
      while (next_found < found_.size() &&
             (found_[next_found].entry != entry || found_[next_found].end - find_length < pos)) {
        ++next_found;
      }
      if (next_found == found_.size()) break;
      x = found_[next_found].end - find_length;
      // A lead and trail set's automaton reports character starts only.
      if (!Traits::kLeadTrail && !OnBoundaries(cursor, old, length, x, find_length)) {
        pos = x + 1;
        continue;
      }
    } else {
      x = FindFrom(old, length, pos, find, find_length);
      if (x == length) break;
      if (!OnBoundaries(cursor, old, length, x, find_length)) {
        pos = x + 1;
        continue;
      }
    }
    const std::uint64_t after = now - find_length + replace_length;
    if (!hits.Hit(entry, now, after)) return false;
    now = after;
    next_.append(old + copied, x - copied);
    edits_.push_back(static_cast<std::uint32_t>(next_.size()));
    if (replace_length > 0) next_.append(replace, replace_length);
    copied = pos = x + find_length;
    cursor.Reset(copied);
  }
  if (edits_.empty()) return true;
  pristine_ = false;
  next_.append(old + copied, length - copied);
  text.swap(next_);
  Rescan(text, entry, static_cast<std::uint32_t>(replace_length));
  return true;
}

// An occurrence that was not in the text before must overlap an inserted text, or take in
// the place where a deleted one was: it lies within the longest find text less one byte
// of it on either side, and starts before the inserted text ends (one that starts after
// it lies in text that was there before, whose entries are queued already). Windows that
// touch are scanned as one.
template <class Traits>
void CascadePass<Traits>::Rescan(const std::string& text, std::uint32_t entry,
                                 std::uint32_t insert_length) {
  const std::size_t reach = automaton_.MaxLength() - 1;
  const std::size_t length = text.size();
  auto from = [&](std::size_t at) { return at > reach ? at - reach : 0; };
  std::size_t i = 0;
  while (i < edits_.size()) {
    const std::size_t lo = from(edits_[i]);
    std::size_t hi = edits_[i] + insert_length + reach;
    while (i + 1 < edits_.size() && from(edits_[i + 1]) <= hi) {
      ++i;
      hi = edits_[i] + insert_length + reach;
    }
    ++i;
    hi = std::min(hi, length);
    // A lead and trail set's automaton must start at a character start.
    const std::size_t start = Traits::kLeadTrail ? BoundaryFrom(text, lo) : lo;
    if (start >= hi) continue;
    const std::size_t starts_end = edits_[i - 1] + insert_length;
    automaton_.Scan(
        text.data() + start, hi - start,
        [this, entry](std::uint32_t e, std::size_t) {
          if (e > entry) Queue(e);
        },
        starts_end > start ? starts_end - start : 0);
  }
}
