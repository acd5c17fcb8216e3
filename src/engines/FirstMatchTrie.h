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
// caller's business. MayStart is a quicker first test for the common case of a position
// where nothing matches: one bit for the first two bytes, or for a hash of the first four.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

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
  void Build(std::vector<Text> texts);
  /// Forgets every text.
  void Clear();

  /// True when some text begins with byte b.
  bool Starts(unsigned char b) const { return root_[b] != 0; }

  /// False when no text can be a prefix of the `rest` bytes at p, judged by the first bytes
  /// only: a cheap test before Find that may say true where Find finds nothing.
  /// REQUIRES: rest >= 1.
  bool MayStart(const unsigned char* p, std::size_t rest) const {
    if (rest < 2) return Starts(p[0]);
    const std::size_t pair = std::size_t{p[0]} << 8 | p[1];
    if (rest < 4) return TestBit(pairs_.data(), pair);
    // Texts of up to three bytes by their first two bytes, longer ones by their first four.
    return TestBit(short_pairs_.data(), pair) || TestBit(quads_.data(), QuadHash(p));
  }

  /// The lowest rank among the texts that are a prefix of the `rest` bytes at p, or
  /// kNoMatch. REQUIRES: rest >= 1.
  std::uint32_t Find(const unsigned char* p, std::size_t rest) const {
    std::uint32_t node = root_[p[0]];
    std::uint32_t best = kNoMatch;
    std::size_t i = 1;
    while (node != 0) {
      const Node& n = nodes_[node];
      // Nothing below this node can beat what was found already.
      if (n.SubtreeMin >= best) break;
      best = n.Rank < best ? n.Rank : best;
      if (best == n.SubtreeMin || i == rest) break;
      node = Child(n, p[i]);
      ++i;
    }
    return best;
  }

  /// Number of nodes, the root included (for tests and sizing).
  std::size_t NodeCount() const { return nodes_.size(); }

 private:
  void BuildFilters(const std::vector<Text>& texts);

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

  static bool TestBit(const std::uint64_t* bits, std::size_t i) {
    return (bits[i / 64] >> (i % 64) & 1) != 0;
  }
  static void SetBit(std::uint64_t* bits, std::size_t i) {
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  std::size_t QuadHash(const unsigned char* p) const {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 0x9E3779B1u) >> quad_shift_;
  }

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
  // Bit (b0 << 8 | b1): some text begins with b0 b1, or is the single byte b0; short_pairs_
  // the same for the texts of up to three bytes only.
  std::array<std::uint64_t, 65536 / 64> pairs_{};
  std::array<std::uint64_t, 65536 / 64> short_pairs_{};
  // Bit QuadHash(text): a text of four bytes or more begins with these four.
  std::vector<std::uint64_t> quads_;
  unsigned quad_shift_ = 16;
};
