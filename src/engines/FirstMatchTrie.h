// A byte trie over the find texts of the mode 2 engine that answers, for one position of a
// line, "which text with the lowest rank is a prefix of the bytes here?" in time that grows
// with the length of the match, not with the number of texts sharing the first byte.
//
// The mode 2 engine ranks the texts of one first byte by their order in the dictionary, so
// the answer is exactly the entry that a scan of that byte's bucket in dictionary order
// would find first:
//
//   texts ab (rank 0), abc (rank 1) at "abcd"  -> rank 0 (ab is tried first and matches)
//   texts abc (rank 0), ab (rank 1) at "abcd"  -> rank 0
//   texts abc (rank 0), ab (rank 1) at "abd"   -> rank 1
//   texts ab (rank 0), ab (rank 1)             -> rank 0 always: a duplicate never wins
//
// Bytes are compared by value; where a match may start (character boundaries) is the
// caller's business. A lookup with four bytes or more starts with a hash table of the
// texts' first four bytes, which holds the answer of the walk down to depth four; only a
// text longer than four bytes that could win sends it on into the nodes. Built for UTF-8
// text, the table holds six-byte prefixes instead (two Japanese characters).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engines/ByteKey.h"

class FirstMatchTrie {
 public:
  static constexpr std::uint32_t kNoMatch = 0xFFFFFFFFu;

  FirstMatchTrie() { Clear(); }

  struct Text {
    std::string_view Bytes;  // not empty
    std::uint32_t Rank;      // lower wins; kNoMatch is not a rank
  };

  /// Replaces the content by the given texts (empty ones are ignored). The texts are read
  /// only during the call. Throws std::bad_alloc when memory runs out.
  /// key_bytes (4 or 6) is the length of the prefixes held in the hash table: six suit
  /// UTF-8 text, where four bytes are little more than one character.
  void Build(std::vector<Text> texts, std::size_t key_bytes = 4);
  /// Forgets every text.
  void Clear();

  /// True when some text begins with byte b.
  bool Starts(unsigned char b) const { return root_[b] != 0; }

  /// The lowest rank among the texts that are a prefix of the `rest` bytes at p, or
  /// kNoMatch. REQUIRES: rest >= 1.
  std::uint32_t Find(const unsigned char* p, std::size_t rest) const {
    if (rest >= key_bytes_ && !prefixes_.empty()) {
      const std::uint64_t key = KeyAt(p, rest);
      for (std::size_t i = PrefixSlotOf(key);; i = (i + 1) & prefix_mask_) {
        const PrefixSlot& slot = prefixes_[i];
        if (slot.Node == 0) break;  // no text begins with these bytes
        if (slot.Key != key) continue;
        if (slot.Deeper >= slot.Best || rest == key_bytes_) return slot.Best;
        return Walk(&nodes_[slot.Node], slot.Best, p, key_bytes_, rest);
      }
      // Only a text shorter than the key can still be a prefix.
      if (!short_texts_) return kNoMatch;
    }
    const std::uint32_t node = root_[p[0]];
    return node == 0 ? kNoMatch : Walk(&nodes_[node], kNoMatch, p, 1, rest);
  }

  /// As Find, among the texts whose length n passes accept(n) only. Walks the nodes: Find
  /// is quicker where its answer passes.
  template <class Accept>
  std::uint32_t FindAccepted(const unsigned char* p, std::size_t rest, Accept accept) const {
    std::uint32_t best = kNoMatch;
    std::uint32_t node = root_[p[0]];
    for (std::size_t i = 1; node != 0; ++i) {
      const Node& n = nodes_[node];
      if (n.SubtreeMin >= best) break;
      if (n.Rank < best && accept(i)) best = n.Rank;
      if (i == rest) break;
      node = Child(n, p[i]);
    }
    return best;
  }

 private:
  // Nodes with more children than this get a direct table of 256 children.
  static constexpr std::uint32_t kMaxListedEdges = 8;
  static constexpr std::uint32_t kNoDense = 0xFFFFFFFFu;

  struct Node {
    std::uint32_t EdgeBegin = 0;  // the children's edges in edge_bytes_/edge_nodes_
    std::uint32_t EdgeCount = 0;
    std::uint32_t Rank = kNoMatch;        // the best text that ends here
    std::uint32_t SubtreeMin = kNoMatch;  // the best text that ends here or below
    std::uint32_t Dense = kNoDense;       // the node's table in dense_, if it has one
  };

  // Every key_bytes_ prefix of the texts, with what the walk down to its node would have
  // found: most lookups end here, without touching the nodes.
  struct PrefixSlot {
    std::uint64_t Key = 0;            // the prefix, as KeyAt reads it
    std::uint32_t Node = 0;           // its node; 0 for an empty slot
    std::uint32_t Best = kNoMatch;    // the best text of one to key_bytes_ bytes on the way
    std::uint32_t Deeper = kNoMatch;  // the best text longer than key_bytes_ below
  };

  // The first key_bytes_ bytes at p as one number, the same on any byte order for six.
  // REQUIRES: rest >= key_bytes_ bytes at p.
  std::uint64_t KeyAt(const unsigned char* p, std::size_t rest) const {
    if (key_bytes_ == 6) return bytekey::SixAt(p, rest);
    std::uint32_t quad;
    std::memcpy(&quad, p, 4);
    return quad;
  }

  // Goes on from node n at depth i (its bytes matched p), with best found on the way.
  std::uint32_t Walk(const Node* n, std::uint32_t best, const unsigned char* p, std::size_t i,
                     std::size_t rest) const {
    for (;;) {
      // Nothing below this node can beat what was found already.
      if (n->SubtreeMin >= best) break;
      best = n->Rank < best ? n->Rank : best;
      if (best == n->SubtreeMin || i == rest) break;
      const std::uint32_t child = Child(*n, p[i]);
      if (child == 0) break;
      n = &nodes_[child];
      ++i;
    }
    return best;
  }

  std::size_t PrefixSlotOf(std::uint64_t key) const {
    return static_cast<std::size_t>(bytekey::Slot(key, prefix_mask_));
  }
  void BuildPrefixes(const std::vector<Text>& texts);

  std::uint32_t Child(const Node& n, unsigned char b) const {
    if (n.Dense != kNoDense) return dense_[std::size_t{n.Dense} * 256 + b];
    const unsigned char* bytes = edge_bytes_.data() + n.EdgeBegin;
    for (std::uint32_t k = 0; k < n.EdgeCount; ++k) {
      if (bytes[k] == b) return edge_nodes_[n.EdgeBegin + k];
    }
    return 0;
  }

  // Node 0 is the root; as a child index, 0 means "none" (the root is nobody's child).
  std::vector<Node> nodes_;
  std::vector<unsigned char> edge_bytes_;
  std::vector<std::uint32_t> edge_nodes_;
  std::vector<std::uint32_t> dense_;  // 256 children per table, 0 for none
  std::array<std::uint32_t, 256> root_{};
  std::vector<PrefixSlot> prefixes_;  // open addressing, at most two thirds full
  std::size_t prefix_mask_ = 0;
  std::size_t key_bytes_ = 4;
  bool short_texts_ = false;  // some text is shorter than key_bytes_
};
