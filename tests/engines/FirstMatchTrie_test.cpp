/*
 * Checks that FirstMatchTrie returns, for a probe string, the lowest-ranked text that is a prefix
 * of it, by comparing it with a plain linear scan. BuildTrie gives each text its index as its rank
 * and builds with a chosen key width, four bytes by default. Find first asks Starts about the
 * probe's first byte and calls the trie's own Find only when that passes. Fixed rows cover ties,
 * high bytes and the key-width boundary, and random rounds at key widths 4 and 6 cover the rest.
 */
#include "engines/FirstMatchTrie.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/RandomRounds.h"

namespace {

// The plain rule: try the texts in rank order; the first that is a prefix wins.
std::uint32_t PlainFind(const std::vector<std::string>& texts, const std::string& at) {
  for (std::uint32_t r = 0; r < texts.size(); ++r) {
    // An empty text never matches. compare with the text's length fails when the probe is shorter,
    // so "abcd" is no prefix of "abc".
    if (!texts[r].empty() && at.compare(0, texts[r].size(), texts[r]) == 0) return r;
  }
  return FirstMatchTrie::kNoMatch;
}

FirstMatchTrie BuildTrie(const std::vector<std::string>& texts, std::size_t key_bytes = 4) {
  std::vector<FirstMatchTrie::Text> list;
  // The index becomes the rank, so a lower index wins. Of the duplicates "ab" at ranks 1 and 2,
  // only 1 is ever returned.
  for (std::uint32_t r = 0; r < texts.size(); ++r) list.push_back({texts[r], r});
  FirstMatchTrie trie;
  trie.Build(std::move(list), key_bytes);
  return trie;
}

std::uint32_t Find(const FirstMatchTrie& trie, const std::string& at) {
  // An empty probe returns kNoMatch before at[0] is read. Otherwise Starts screens the first byte
  // so that the trie's Find is not called for it.
  if (at.empty() || !trie.Starts(static_cast<unsigned char>(at[0]))) {
    return FirstMatchTrie::kNoMatch;
  }
  // The bytes are passed as unsigned char so that 0x82 and 0xA0 sort above ASCII rather than as
  // negative values.
  return trie.Find(reinterpret_cast<const unsigned char*>(at.data()), at.size());
}

TEST(FirstMatchTrieTest, LowestRankAmongPrefixes) {
  constexpr std::uint32_t kNone = FirstMatchTrie::kNoMatch;
  struct Row {
    const char* name;
    std::vector<std::string> texts;
    std::string at;
    std::uint32_t expected;
  };
  const Row rows[] = {
      {"shorter first wins", {"ab", "abc"}, "abcd", 0},
      {"longer first wins", {"abc", "ab"}, "abcd", 0},
      {"longer first fails, shorter matches", {"abc", "ab"}, "abd", 1},
      {"duplicate never wins", {"x", "ab", "ab"}, "ab", 1},
      {"text longer than the rest", {"abcd"}, "abc", kNone},
      {"no text with that first byte", {"ab"}, "ba", kNone},
      {"high bytes compare unsigned", {"\x82\xA0", "\x82\x41", "\x82"}, "\x82\xA0", 0},
      {"single high byte", {"\x82\xA0", "\x82\x41", "\x82"}, "\x82\x40", 2},
      {"later rank deeper is pruned", {"a", "abc"}, "abc", 0},
      {"many siblings (direct table)",
       {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "aA", "aB"},
       "aB",
       11},
      // Texts of four bytes and more are looked up by their first four bytes first.
      {"longer text first, it matches", {"abcdef", "abcd"}, "abcdefg", 0},
      {"longer text first, it fails", {"abcdef", "abcd"}, "abcdex", 1},
      {"four-byte text first", {"abcd", "abcdef"}, "abcdefg", 0},
      {"a short text on the way wins", {"ab", "abcdef"}, "abcdefg", 0},
      {"the long text fails, a short one is left", {"abcdef", "ab"}, "abcdeX", 1},
      {"short text before a long one with more bytes", {"abc", "abcdz"}, "abcdef", 0},
      {"four bytes no text begins with, a short text", {"xyzw", "ab"}, "abzz", 1},
      {"four bytes no text begins with", {"abcd"}, "abce", kNone},
      {"exactly four bytes left", {"abcd", "abcdef"}, "abcd", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh trie is built for each row with the default four-byte keys.
    EXPECT_EQ(Find(BuildTrie(row.texts), row.at), row.expected);
  }
}

TEST(FirstMatchTrieTest, EmptyTrieAndRebuild) {
  FirstMatchTrie trie;
  EXPECT_FALSE(trie.Starts('a'));
  trie.Build({{"a", 0}});
  EXPECT_TRUE(trie.Starts('a'));
  // Rebuilding replaces the earlier texts rather than adding to them, so 'a' no longer starts a
  // text afterwards.
  trie.Build({{"b", 0}});
  EXPECT_FALSE(trie.Starts('a'));
  EXPECT_EQ(Find(trie, "b"), 0u);
}

// Randomized: small alphabets make texts share prefixes, overlap and repeat.
// With the hash table of four-byte and of six-byte prefixes; texts and probes around both
// lengths, so that lookups end in the table, go on into the nodes, or find only shorter
// texts.
TEST(FirstMatchTrieTest, AgreesWithPlainScanOnRandomTexts) {
  // A fixed seed makes failures repeatable, and the assertion message names the key width, round
  // and probe.
  std::mt19937 rng(20240611);
  const std::string alphabets[] = {"ab", "abc\x82", "a\x81\x5C\x41\xFF"};
  for (const std::size_t key_bytes : {4, 6}) {
    for (int round = 0; round < RandomRounds(); ++round) {
      const std::string& alphabet = alphabets[round % 3];
      std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
      // Text lengths run up to 6 or 9, so texts fall shorter than, equal to and longer than the
      // key width.
      std::uniform_int_distribution<int> length(1, key_bytes == 4 ? 6 : 9);
      const int count = std::uniform_int_distribution<int>(1, 40)(rng);
      std::vector<std::string> texts;
      for (int k = 0; k < count; ++k) {
        std::string t;
        for (int n = length(rng); n > 0; --n) t += alphabet[pick(rng)];
        texts.push_back(t);
      }
      const FirstMatchTrie trie = BuildTrie(texts, key_bytes);
      for (int probe = 0; probe < 30; ++probe) {
        std::string at;
        // Probes are two bytes long or longer, up to one byte more than the longest text, so a
        // lookup can run past every text.
        for (int n = length(rng) + 1; n > 0; --n) at += alphabet[pick(rng)];
        const std::uint32_t expected = PlainFind(texts, at);
        ASSERT_EQ(Find(trie, at), expected)
            << "keys of " << key_bytes << " round " << round << " at " << at;
      }
    }
  }
}

}  // namespace
