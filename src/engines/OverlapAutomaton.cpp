// Tested by OverlapAutomaton_test.cpp and through the mode 1 engine (CMem_test.cpp).
#include "engines/OverlapAutomaton.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>

namespace {

// The texts' order for the trie: by bytes (unsigned), equal texts by entry.
bool TextBefore(std::string_view a, std::uint32_t ia, std::string_view b, std::uint32_t ib) {
  const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c < 0;
  if (a.size() != b.size()) return a.size() < b.size();
  return ia < ib;
}

}  // namespace

void OverlapAutomaton::Build(const std::vector<std::string_view>& texts, Starts starts,
                             std::size_t table_budget, bool (*is_lead)(unsigned char)) {
  *this = OverlapAutomaton();
  for (int b = 0; b < 256; ++b) {
    lead_[b] = starts == Starts::kCharacters && is_lead(static_cast<unsigned char>(b));
  }
  for (const std::string_view t : texts) {
    max_length_ = std::max(max_length_, static_cast<std::uint32_t>(t.size()));
  }
  BuildPrefilter(texts);
  if (!texts.empty() && !has_short_) {
    buckets_.Build(texts);
    by_prefix_ = buckets_.LargestBucket() <= kLargestBucket;
    if (by_prefix_) {
      utf8_ = starts == Starts::kUtf8;
      if (utf8_) utf8_starts_.Build(texts, true);
      return;
    }
    buckets_ = PrefixBuckets();
  }
  BuildTrie(texts);
  BuildFailures();
  BuildTable(table_budget);
  one_char_end_ = depth_end_.size() > 2 ? depth_end_[2] : static_cast<std::uint32_t>(label_.size());
  one_char_width_.assign(one_char_end_, 0);
  for (std::uint32_t s = first_child_[kRoot]; s < first_child_[kRoot + 1]; ++s) {
    if (!lead_[label_[s]]) {
      one_char_width_[s] = 1;
      continue;
    }
    for (std::uint32_t c = first_child_[s]; c < first_child_[s + 1]; ++c) {
      if (c < one_char_end_) one_char_width_[c] = 2;
    }
  }
}

void OverlapAutomaton::BuildPrefilter(const std::vector<std::string_view>& texts) {
  // About 256 bits per text as long as they fit the first-level cache (2^18 bits), so
  // that few positions pass by chance; beyond that about 64 bits per text, up to 2^22.
  const std::size_t wanted =
      std::max(texts.size() * 64, std::min(texts.size() * 256, std::size_t{1} << 18));
  std::uint32_t bits_log = 12;
  while (bits_log < 22 && (std::size_t{1} << bits_log) < wanted) ++bits_log;
  start_mask_ = (std::uint32_t{1} << bits_log) - 1;
  starts4_.assign((std::size_t{1} << bits_log) / 64, 0);
  starts2_.assign(65536 / 64, 0);
  starts1_.fill(false);
  has_short_ = false;
  for (const std::string_view t : texts) {
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    if (t.size() >= 4) {
      const std::uint32_t slot = Slot4(Load32(p));
      starts4_[slot >> 6] |= std::uint64_t{1} << (slot & 63);
    } else if (t.size() >= 2) {
      const std::uint32_t k = (std::uint32_t{p[0]} << 8) | p[1];
      starts2_[k >> 6] |= std::uint64_t{1} << (k & 63);
      has_short_ = true;
    } else {
      starts1_[p[0]] = true;
      has_short_ = true;
    }
  }
}

// Breadth first from the sorted texts: a state is a run of sorted texts sharing its bytes,
// and its children split the run by the next byte, so no pointer trie is needed.
void OverlapAutomaton::BuildTrie(const std::vector<std::string_view>& texts) {
  const auto n = static_cast<std::uint32_t>(texts.size());
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return TextBefore(texts[a], a, texts[b], b); });
  same_text_.assign(n, kNone);

  struct Run {
    std::uint32_t begin, end, depth;
  };
  std::deque<Run> runs;
  runs.push_back({0, n, 0});  // the root
  runs.push_back({0, 0, 1});  // the root inside a character: no children
  label_.assign(2, 0);
  output_.assign(2, kNone);
  first_child_.clear();
  std::uint32_t next_state = 2;
  for (std::uint32_t s = 0; !runs.empty(); ++s) {
    Run run = runs.front();
    runs.pop_front();
    if (depth_end_.size() <= run.depth) depth_end_.resize(run.depth + 1, 0);
    depth_end_[run.depth] = s + 1;
    first_child_.push_back(next_state);
    // Texts that end here come first in the run.
    std::uint32_t last_here = kNone;
    while (run.begin < run.end && texts[order[run.begin]].size() == run.depth) {
      const std::uint32_t e = order[run.begin++];
      if (last_here == kNone) {
        outputs_.push_back({e, kNone});
        output_[s] = static_cast<std::uint32_t>(outputs_.size() - 1);
      } else {
        same_text_[last_here] = e;
      }
      last_here = e;
    }
    while (run.begin < run.end) {
      const auto b = static_cast<unsigned char>(texts[order[run.begin]][run.depth]);
      std::uint32_t end = run.begin + 1;
      while (end < run.end && static_cast<unsigned char>(texts[order[end]][run.depth]) == b) {
        ++end;
      }
      runs.push_back({run.begin, end, run.depth + 1});
      label_.push_back(b);
      output_.push_back(kNone);
      ++next_state;
      run.begin = end;
    }
  }
  first_child_.push_back(next_state);
}

std::uint32_t OverlapAutomaton::Child(std::uint32_t s, unsigned char b) const {
  const std::uint32_t begin = first_child_[s];
  const std::uint32_t end = first_child_[s + 1];
  if (end - begin <= 16) {
    for (std::uint32_t c = begin; c < end; ++c) {
      if (label_[c] == b) return c;
    }
    return kNone;
  }
  const auto* first = label_.data() + begin;
  const auto* last = label_.data() + end;
  const auto* it = std::lower_bound(first, last, b);
  return it != last && *it == b ? static_cast<std::uint32_t>(it - label_.data()) : kNone;
}

std::uint32_t OverlapAutomaton::Goto(std::uint32_t s, unsigned char b) const {
  for (;;) {
    const std::uint32_t c = Child(s, b);
    if (c != kNone) return c;
    if (s == kRoot) return lead_[b] ? kRootInChar : kRoot;
    if (s == kRootInChar) return kRoot;  // b is the trail byte of a character no text has
    s = failure_[s];
  }
}

std::uint32_t OverlapAutomaton::SparseNext(std::uint32_t s, unsigned char b) const {
  while (s >= dense_states_) {
    const std::uint32_t c = Child(s, b);
    if (c != kNone) return WithReport(c);
    s = failure_[s];
  }
  return table_[std::size_t{s} * classes_ + class_of_[b]];
}

// The failure of a state is its longest proper suffix that starts at a character boundary
// and is a state too; the breadth-first order makes it known before it is needed.
void OverlapAutomaton::BuildFailures() {
  const auto states = static_cast<std::uint32_t>(label_.size());
  failure_.assign(states, kRoot);
  for (std::uint32_t s = 0; s < states; ++s) {
    for (std::uint32_t c = first_child_[s]; c < first_child_[s + 1]; ++c) {
      const unsigned char b = label_[c];
      if (s == kRoot) {
        failure_[c] = lead_[b] ? kRootInChar : kRoot;
      } else {
        failure_[c] = Goto(failure_[s], b);
      }
      const std::uint32_t suffix = output_[failure_[c]];
      if (output_[c] != kNone) {
        outputs_[output_[c]].next = suffix;
      } else {
        output_[c] = suffix;
      }
    }
  }
}

// Byte classes: every byte some text holds is a class of its own; the others fall into
// two classes, lead bytes and the rest, which differ only at the root.
void OverlapAutomaton::BuildTable(std::size_t table_budget) {
  std::array<bool, 256> used{};
  for (std::size_t s = 2; s < label_.size(); ++s) used[label_[s]] = true;
  std::array<int, 256> klass;
  klass.fill(-1);
  int other_lead = -1;
  int other = -1;
  std::vector<unsigned char> sample;  // a byte of each class
  for (int b = 0; b < 256; ++b) {
    int& shared = lead_[static_cast<unsigned char>(b)] ? other_lead : other;
    if (used[b]) {
      klass[b] = static_cast<int>(sample.size());
      sample.push_back(static_cast<unsigned char>(b));
    } else {
      if (shared < 0) {
        shared = static_cast<int>(sample.size());
        sample.push_back(static_cast<unsigned char>(b));
      }
      klass[b] = shared;
    }
  }
  classes_ = static_cast<std::uint32_t>(sample.size());
  for (int b = 0; b < 256; ++b) class_of_[b] = static_cast<std::uint8_t>(klass[b]);

  // The deepest depth whose states all fit into the budget (the roots at least).
  const std::size_t states = label_.size();
  const std::size_t row_bytes = std::size_t{classes_} * (states <= 0x7FFF ? 2 : 4);
  dense_states_ = 2;
  for (std::size_t d = 1; d < depth_end_.size(); ++d) {
    if (std::size_t{depth_end_[d]} * row_bytes > table_budget) break;
    dense_states_ = depth_end_[d];
  }
  table_.assign(std::size_t{dense_states_} * classes_, 0);
  for (std::uint32_t s = 0; s < dense_states_; ++s) {
    std::uint32_t* row = table_.data() + std::size_t{s} * classes_;
    for (std::uint32_t k = 0; k < classes_; ++k) {
      const unsigned char b = sample[k];
      if (s == kRoot) {
        row[k] = lead_[b] ? kRootInChar : kRoot;
      } else if (s == kRootInChar) {
        row[k] = kRoot;
      } else {
        row[k] = table_[std::size_t{failure_[s]} * classes_ + k];
      }
    }
    for (std::uint32_t c = first_child_[s]; c < first_child_[s + 1]; ++c) {
      row[class_of_[label_[c]]] = WithReport(c);
    }
  }
  if (dense_states_ == label_.size() && dense_states_ <= 0x7FFF) {
    small_table_.resize(table_.size());
    for (std::size_t k = 0; k < table_.size(); ++k) {
      const std::uint32_t t = table_[k];
      small_table_[k] = static_cast<std::uint16_t>((t & kStateMask) | ((t & kReportBit) >> 16));
    }
    std::vector<std::uint32_t>().swap(table_);
  }
}
