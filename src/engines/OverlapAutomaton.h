// Every occurrence of a set of CP932 texts in a line, overlapping ones included, found in
// one left-to-right pass over the line's bytes (an Aho-Corasick automaton).
//
// Only occurrences that start at a character boundary of the line count, boundaries being
// those of a walk from the start of the scanned text (a lead byte 0x81-0x9F or 0xE0-0xFC
// takes the next byte as its trail, whatever it is). The automaton knows them at no extra
// cost: every text is made of whole characters, so a state's text tells whether the next
// byte of the line is a trail byte; the one state that cannot tell from its text is the
// empty match, which has two forms, "at a boundary" (the start) and "after a lead byte".
//
//   texts "ab" (entry 0), "b" (entry 1), "\x83\x41" (entry 2), "A" (entry 3)
//   Scan("xab\x83\x41")  -> (0, 3) (1, 3) (2, 5)     the "A" of 0x83 0x41 is a trail byte
//
// States near the start are kept as a table (state x byte class), as far as the table's
// memory budget goes; deeper states keep their children as sorted bytes and a failure
// link, so a dictionary of a million entries costs about 13 bytes per trie node.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class OverlapAutomaton {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  /// The default memory of the state table.
  static constexpr std::size_t kTableBudget = std::size_t{16} << 20;

  /// Replaces the content by the texts, text i standing for entry i. Every text must be
  /// non-empty and made of whole characters (it does not end with a lone lead byte).
  /// Texts are read only during the call. Throws std::bad_alloc when memory runs out.
  void Build(const std::vector<std::string_view>& texts, std::size_t table_budget = kTableBudget);

  /// The length of the longest text; 0 when there is none.
  std::uint32_t MaxLength() const { return max_length_; }

  /// Calls on_match(entry, end) for every occurrence in text[0, length) that starts at a
  /// character boundary, end being the offset just after the occurrence; text must start
  /// at a character boundary. Occurrences come by their end; those with the same end from
  /// the longest text to the shortest, equal texts in entry order.
  template <class F>
  void Scan(const char* text, std::size_t length, F&& on_match) const {
    if (max_length_ == 0) return;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::uint32_t s = kRoot;
    for (std::size_t i = 0; i < length; ++i) {
      const std::uint32_t t = s < dense_states_
                                  ? table_[std::size_t{s} * classes_ + class_of_[p[i]]]
                                  : SparseNext(s, p[i]);
      s = t & kStateMask;
      if ((t & kReportBit) != 0) Report(s, i + 1, on_match);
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
  std::array<std::uint8_t, 256> class_of_{};
  std::uint32_t classes_ = 0;
  std::uint32_t dense_states_ = 0;
  std::uint32_t max_length_ = 0;
};
