// Every occurrence of a set of texts in a line, overlapping ones included, found in one
// left-to-right pass over the line's bytes (an Aho-Corasick automaton).
//
// Built with Starts::kCharacters (for CP932, or any set whose characters are a lead byte
// with the byte after it), only occurrences that start at a character boundary of the line
// count, boundaries being those of a walk from the start of the scanned text (a lead byte,
// in CP932 0x81-0x9F or 0xE0-0xFC, takes the next byte as its trail, whatever it is). The automaton
// knows them at no extra cost: every text is made of whole characters, so a state's text tells
// whether the next byte of the line is a trail byte; the one state that cannot tell from its text
// is the empty match, which has two forms, "at a boundary" (the start) and "after a lead byte".
//
//   texts "ab" (entry 0), "b" (entry 1), "\x83\x41" (entry 2), "A" (entry 3)
//   Scan("xab\x83\x41")  -> (0, 3) (1, 3) (2, 5)     the "A" of 0x83 0x41 is a trail byte
//
// Built with Starts::kAnyByte the automaton knows no characters: occurrences start at any
// byte. Built with Starts::kUtf8, the scan by prefix skips ahead with a start filter keyed
// for UTF-8, which looks only at the bytes that can begin a character.
//
// States near the start are kept as a table (state x byte class), as far as the table's
// memory budget goes; deeper states keep their children as sorted bytes and a failure
// link, so a dictionary of a million entries costs about 13 bytes per trie node.
//
// From the root the scan skips ahead to the next position where a text may start, judged
// by its first bytes. When every text has four bytes or more and few share their first four, no
// automaton is built: the texts are compared where those four bytes occur (PrefixBuckets),
// which needs far less memory than the table and is quicker for such dictionaries.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engines/ByteKey.h"
#include "engines/PrefixBuckets.h"
#include "engines/StartFilter.h"
#include "platform/Cp932.h"

class OverlapAutomaton {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  /// The default memory of the state table.
  static constexpr std::size_t kTableBudget = std::size_t{16} << 20;

  /// Where occurrences may start: at character boundaries of a lead and trail set (CP932),
  /// at any byte (the texts are then plain bytes and no byte is a lead byte), or in UTF-8
  /// text at any byte but where an occurrence at a continuation byte (10xxxxxx) may be left
  /// out.
  enum class Starts { kCharacters, kAnyByte, kUtf8 };

  /// Replaces the content by the texts, text i standing for entry i. Every text must be
  /// non-empty and, with kCharacters, made of whole characters (it does not end with a
  /// lone lead byte); is_lead tells the lead bytes there (CP932's by default). Texts are
  /// read only during the call. Throws std::bad_alloc when memory runs out.
  void Build(const std::vector<std::string_view>& texts, Starts starts = Starts::kCharacters,
             std::size_t table_budget = kTableBudget,
             bool (*is_lead)(unsigned char) = &cp932::IsLeadByte);

  /// The length of the longest text; 0 when there is none.
  std::uint32_t MaxLength() const { return max_length_; }

  /// Calls on_match(entry, end) for every occurrence in text[0, length) that starts at a
  /// character boundary, end being the offset just after the occurrence; text must start
  /// at a character boundary. The occurrences of one text come from left to right.
  /// Occurrences that start at or after starts_before may be left out.
  template <class F>
  void Scan(const char* text, std::size_t length, F&& on_match,
            std::size_t starts_before = SIZE_MAX) const {
    if (max_length_ == 0) return;
    if (by_prefix_) {
      const auto* p = reinterpret_cast<const unsigned char*>(text);
      if (utf8_) {
        ScanByPrefix<true>(p, length, on_match, starts_before);
      } else {
        ScanByPrefix<false>(p, length, on_match, starts_before);
      }
    } else if (small_table_.empty()) {
      ScanWith(table_.data(), text, length, on_match);
    } else {
      ScanWith(small_table_.data(), text, length, on_match);
    }
  }

 private:
  static constexpr std::uint32_t kRoot = 0;        // the empty match at a boundary
  static constexpr std::uint32_t kRootInChar = 1;  // the empty match after a lead byte
  static constexpr std::uint32_t kReportBit = 0x80000000u;
  static constexpr std::uint32_t kStateMask = 0x7FFFFFFFu;

  // One text's end at a state, chained to the others that end there and to the ends of
  // the state's shorter suffixes.
  struct Output {
    std::uint32_t first_entry;  // lowest entry with this text; more through same_text_
    std::uint32_t next;         // the Output of the longest proper suffix that has one
  };

  void BuildPrefilter(const std::vector<std::string_view>& texts);
  void BuildTrie(const std::vector<std::string_view>& texts);
  void BuildFailures();
  void BuildTable(std::size_t table_budget);
  // The child of state s by byte b; kNone when it has none.
  std::uint32_t Child(std::uint32_t s, unsigned char b) const;
  // The state after s on byte b, following failures (the trie's transition function).
  std::uint32_t Goto(std::uint32_t s, unsigned char b) const;
  // Goto from a state outside the table, with kReportBit when the state reached reports.
  std::uint32_t SparseNext(std::uint32_t s, unsigned char b) const;
  std::uint32_t WithReport(std::uint32_t s) const {
    return output_[s] != kNone ? (s | kReportBit) : s;
  }

  // Scan over a table of 32-bit cells (states beyond it keep sparse children) or of
  // 16-bit cells (the table holds every state).
  template <class Cell, class F>
  void ScanWith(const Cell* table, const char* text, std::size_t length, F& on_match) const {
    constexpr std::uint32_t kBit = Cell{1} << (sizeof(Cell) * 8 - 1);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::uint32_t s = kRoot;
    std::size_t i = 0;
    for (;;) {
      if (s == kRoot) {
        i = SkipAtRoot(p, i, length);
        if (i >= length) return;
      }
      std::uint32_t t;
      if (sizeof(Cell) == 2 || s < dense_states_) {
        t = table[std::size_t{s} * classes_ + class_of_[p[i]]];
      } else {
        t = SparseNext(s, p[i]);
      }
      s = t & (kBit - 1);
      ++i;
      if ((t & kBit) != 0) Report(s, i, on_match);
      if (i >= length) return;
      // A state of one character where no text may occur leaves nothing begun: the
      // automaton would go on as from the root.
      if (s < one_char_end_ && one_char_width_[s] != 0 &&
          !MayStartAt(p, i - one_char_width_[s], length)) {
        s = kRoot;
      }
    }
  }

  // The scan of by_prefix_: each position where a text may start by its first four bytes,
  // where some text does start with those bytes and that is a character boundary has those
  // texts compared.
  // kUtf8Starts: the start filter for UTF-8 picks the positions, else the hash of the first
  // four bytes.
  template <bool kUtf8Starts, class F>
  void ScanByPrefix(const unsigned char* p, std::size_t length, F& on_match,
                    std::size_t starts_before) const {
    // A start x needs x + 4 <= limit.
    const std::size_t limit =
        starts_before >= length ? length : std::min(length, starts_before + 3);
    std::size_t bound = 0;  // a character boundary at or before x
    for (std::size_t x = 0;; ++x) {
      if constexpr (kUtf8Starts) {
        x = utf8_starts_.Next(p, x, length);
        if (x >= length || x >= starts_before) return;
      } else {
        x = NextStart4(p, x, limit);
        if (x >= limit) return;
      }
      const PrefixBuckets::Range texts = buckets_.TextsStartingWith(Load32(p + x));
      if (texts.begin == texts.end) continue;
      std::size_t y = x;
      while (y > bound && lead_[p[y - 1]]) --y;
      if (((x - y) & 1) != 0) {
        bound = x + 1;  // x is a trail byte
        continue;
      }
      bound = x;
      for (std::uint32_t t = texts.begin; t < texts.end; ++t) {
        if (buckets_.OccursAt(t, p, x, length))
          on_match(buckets_.EntryOf(t), x + buckets_.LengthOf(t));
      }
    }
  }

  static std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  static bool Bit(const std::vector<std::uint64_t>& bits, std::uint32_t k) {
    return ((bits[k >> 6] >> (k & 63)) & 1) != 0;
  }
  std::uint32_t Slot4(std::uint32_t first_bytes) const {
    return static_cast<std::uint32_t>(bytekey::Slot(first_bytes, start_mask_));
  }
  // Whether some text may occur at byte x, judged by its first bytes (up to four). This
  // and SkipAtRoot are forced inline: left to itself the compiler made them calls in the
  // scans of the cascade compiled per character set, at about 5% more work per line.
  [[gnu::always_inline]] bool MayStartAt(const unsigned char* p, std::size_t x,
                                         std::size_t length) const {
    if (x + 4 <= length && Bit(starts4_, Slot4(Load32(p + x)))) return true;
    if (!has_short_ || x >= length) return false;
    return starts1_[p[x]] ||
           (x + 2 <= length && Bit(starts2_, (std::uint32_t{p[x]} << 8) | p[x + 1]));
  }
  // When every text has four bytes or more: the first position at or after x where one may
  // start by its first four bytes; length when there is none.
  std::size_t NextStart4(const unsigned char* p, std::size_t x, std::size_t length) const {
    while (x + 4 <= length && !Bit(starts4_, Slot4(Load32(p + x)))) ++x;
    return x + 4 <= length ? x : length;
  }

  // From the root at boundary i: the first boundary at or after i where a text may occur;
  // length when there is none. Over the bytes passed the automaton would stay at the root:
  // no text occurs there, and the root says that none began before. The positions are
  // tested one by one, independently of each other, and only those that pass are checked
  // for a boundary (the run of lead-range bytes before them pairs up from its start).
  [[gnu::always_inline]] std::size_t SkipAtRoot(const unsigned char* p, std::size_t i,
                                                std::size_t length) const {
    std::size_t bound = i;
    for (;;) {
      std::size_t x = i;
      if (has_short_) {
        while (x < length && !MayStartAt(p, x, length)) ++x;
      } else {
        x = NextStart4(p, x, length);
      }
      if (x >= length) return length;
      std::size_t y = x;
      while (y > bound && lead_[p[y - 1]]) --y;
      if (((x - y) & 1) == 0) return x;
      bound = x + 1;
      i = x + 1;
    }
  }

  template <class F>
  void Report(std::uint32_t s, std::size_t end, F& on_match) const {
    for (std::uint32_t o = output_[s]; o != kNone; o = outputs_[o].next) {
      for (std::uint32_t e = outputs_[o].first_entry; e != kNone; e = same_text_[e]) {
        on_match(e, end);
      }
    }
  }

  // The trie, states numbered breadth first: the children of state s are the states
  // first_child_[s] .. first_child_[s + 1] - 1, in the order of their bytes (label_).
  std::vector<std::uint32_t> first_child_;
  std::vector<unsigned char> label_;
  std::vector<std::uint32_t> failure_;
  std::vector<std::uint32_t> output_;  // per state: its Output, or its suffixes'; kNone
  std::vector<Output> outputs_;
  std::vector<std::uint32_t> same_text_;  // per entry: the next entry with the same text
  // Per depth: the first state deeper than it.
  std::vector<std::uint32_t> depth_end_;
  // The table of the first dense_states_ states: next state (with kReportBit) by class.
  std::vector<std::uint32_t> table_;
  std::vector<std::uint16_t> small_table_;  // the same in 16 bits when every state fits
  std::array<std::uint8_t, 256> class_of_{};
  // The prefilter at the root, by the first bytes of the texts: a hash of the first four
  // (texts of four bytes and more), the first two (texts of two or three), the byte (texts
  // of one).
  std::vector<std::uint64_t> starts4_;
  std::uint32_t start_mask_ = 0;
  std::vector<std::uint64_t> starts2_;
  std::array<bool, 256> starts1_{};
  bool has_short_ = false;  // texts of fewer than four bytes
  // Texts of four bytes and more that seldom share their first four are searched through
  // buckets_, and no trie is built.
  static constexpr std::uint32_t kLargestBucket = 32;
  bool by_prefix_ = false;
  PrefixBuckets buckets_;
  // With Starts::kUtf8 and by_prefix_: where the texts may start, in place of starts4_.
  bool utf8_ = false;
  StartFilter utf8_starts_;
  std::array<bool, 256> lead_{};
  // Per state up to depth 2: the length of the one character it stands for, or 0.
  std::vector<std::uint8_t> one_char_width_;
  std::uint32_t one_char_end_ = 0;
  std::uint32_t classes_ = 0;
  std::uint32_t dense_states_ = 0;
  std::uint32_t max_length_ = 0;
};
