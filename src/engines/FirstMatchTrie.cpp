// Tested by FirstMatchTrie_test.cpp (against a plain scan of the texts in rank order).
//
// Layout: the texts are sorted, then the nodes are laid out breadth first from ranges of
// the sorted list (all texts of a range share the node's prefix), so that the edges of one
// node lie next to each other in ascending byte order and every child comes after its
// parent; a node with many children also gets a direct table of 256. SubtreeMin, filled
// from the last node back, lets a lookup stop as soon as nothing deeper can beat the rank
// it already holds. A walk costs a few cache misses per position on a large dictionary, so
// the mode 2 engine asks only at the positions its start filter lets through.
#include "engines/FirstMatchTrie.h"

#include <algorithm>

void FirstMatchTrie::Clear() {
  nodes_.clear();
  nodes_.shrink_to_fit();
  edge_bytes_.clear();
  edge_bytes_.shrink_to_fit();
  edge_nodes_.clear();
  edge_nodes_.shrink_to_fit();
  dense_.clear();
  dense_.shrink_to_fit();
  root_.fill(0);
  prefixes_.clear();
  prefixes_.shrink_to_fit();
  prefix_mask_ = 0;
  key_bytes_ = 4;
  short_texts_ = false;
}

void FirstMatchTrie::Build(std::vector<Text> texts, std::size_t key_bytes) {
  Clear();
  key_bytes_ = key_bytes;
  std::erase_if(texts, [](const Text& t) { return t.Bytes.empty() || t.Rank == kNoMatch; });
  // string_view compares bytes as unsigned values, as memcmp does.
  std::sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) {
    const int c = a.Bytes.compare(b.Bytes);
    return c != 0 ? c < 0 : a.Rank < b.Rank;
  });

  struct Range {
    std::uint32_t node;
    std::size_t lo, hi, depth;
  };
  std::vector<Range> queue;
  nodes_.push_back(Node{});
  queue.push_back(Range{0, 0, texts.size(), 0});
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const Range r = queue[q];
    std::size_t i = r.lo;
    // Texts as long as the prefix end here; sorting put them first, the best rank first.
    if (i < r.hi && texts[i].Bytes.size() == r.depth) {
      nodes_[r.node].Rank = texts[i].Rank;
      while (i < r.hi && texts[i].Bytes.size() == r.depth) ++i;
    }
    const auto begin = static_cast<std::uint32_t>(edge_bytes_.size());
    std::uint32_t count = 0;
    while (i < r.hi) {
      const auto b = static_cast<unsigned char>(texts[i].Bytes[r.depth]);
      std::size_t j = i + 1;
      while (j < r.hi && static_cast<unsigned char>(texts[j].Bytes[r.depth]) == b) ++j;
      const auto child = static_cast<std::uint32_t>(nodes_.size());
      nodes_.push_back(Node{});
      edge_bytes_.push_back(b);
      edge_nodes_.push_back(child);
      ++count;
      queue.push_back(Range{child, i, j, r.depth + 1});
      i = j;
    }
    nodes_[r.node].EdgeBegin = begin;
    nodes_[r.node].EdgeCount = count;
    if (count > kMaxListedEdges) {
      nodes_[r.node].Dense = static_cast<std::uint32_t>(dense_.size() / 256);
      dense_.resize(dense_.size() + 256, 0);
      for (std::uint32_t e = begin; e < begin + count; ++e) {
        dense_[dense_.size() - 256 + edge_bytes_[e]] = edge_nodes_[e];
      }
    }
  }

  for (std::size_t k = nodes_.size(); k-- > 0;) {
    Node& n = nodes_[k];
    std::uint32_t best = n.Rank;
    for (std::uint32_t e = 0; e < n.EdgeCount; ++e) {
      best = std::min(best, nodes_[edge_nodes_[n.EdgeBegin + e]].SubtreeMin);
    }
    n.SubtreeMin = best;
  }

  const Node& root = nodes_[0];
  for (std::uint32_t e = 0; e < root.EdgeCount; ++e) {
    root_[edge_bytes_[root.EdgeBegin + e]] = edge_nodes_[root.EdgeBegin + e];
  }
  BuildPrefixes(texts);
}

void FirstMatchTrie::BuildPrefixes(const std::vector<Text>& texts) {
  const std::size_t n = key_bytes_;
  // The texts are sorted, so equal prefixes are neighbours.
  auto same_prefix = [&](std::size_t k) {
    return k > 0 && texts[k - 1].Bytes.size() >= n &&
           texts[k - 1].Bytes.compare(0, n, texts[k].Bytes, 0, n) == 0;
  };
  std::size_t count = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].Bytes.size() < n) {
      short_texts_ = true;
    } else if (!same_prefix(k)) {
      ++count;
    }
  }
  if (count == 0) return;
  unsigned bits = 4;
  while ((std::size_t{1} << bits) < count + count / 2) ++bits;
  prefixes_.assign(std::size_t{1} << bits, PrefixSlot{});
  prefix_mask_ = (std::size_t{1} << bits) - 1;

  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string_view bytes = texts[k].Bytes;
    if (bytes.size() < n || same_prefix(k)) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    PrefixSlot slot;
    slot.Key = KeyAt(p, n);
    std::uint32_t node = root_[p[0]];
    for (std::size_t i = 1;; ++i) {
      slot.Best = std::min(slot.Best, nodes_[node].Rank);
      if (i == n) break;
      node = Child(nodes_[node], p[i]);
    }
    slot.Node = node;
    const Node& nd = nodes_[node];
    for (std::uint32_t e = 0; e < nd.EdgeCount; ++e) {
      slot.Deeper = std::min(slot.Deeper, nodes_[edge_nodes_[nd.EdgeBegin + e]].SubtreeMin);
    }
    std::size_t i = PrefixSlotOf(slot.Key);
    while (prefixes_[i].Node != 0) i = (i + 1) & prefix_mask_;
    prefixes_[i] = slot;
  }
}
