#include "engines/StartFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/RandomRounds.h"

namespace {

// The positions the filter lets through, from the start of the line to its end. The line
// is copied into a block of exactly its size, so that a read past its end is caught by the
// address sanitizer.
std::vector<std::size_t> Passed(const StartFilter& filter, const std::string& line) {
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[line.size() + 1]);
  unsigned char* at = bytes.get() + 1;  // so that an empty line points into the block
  std::copy(line.begin(), line.end(), at);
  std::vector<std::size_t> passed;
  for (std::size_t p = filter.Next(at, 0, line.size()); p < line.size();
       p = filter.Next(at, p + 1, line.size())) {
    passed.push_back(p);
  }
  return passed;
}

StartFilter Build(const std::vector<std::string>& texts, bool wide_keys = false) {
  std::vector<std::string_view> views(texts.begin(), texts.end());
  StartFilter filter;
  filter.Build(views, wide_keys);
  return filter;
}

bool Contains(const std::vector<std::size_t>& v, std::size_t p) {
  return std::find(v.begin(), v.end(), p) != v.end();
}

TEST(StartFilterTest, EveryStartPasses) {
  struct Row {
    const char* name;
    std::vector<std::string> texts;
    std::string line;
    std::vector<std::size_t> starts;  // where a text begins
  };
  const Row rows[] = {
      {"four bytes and more", {"abcd", "wxyz12"}, "..abcd..wxyz12", {2, 8}},
      {"a long text at the very end", {"abcd"}, "xxxxxxxxxxxabcd", {11}},
      {"two and three bytes", {"ab", "xyz"}, "ab....xyz", {0, 6}},
      {"a short text in the last three bytes", {"ab"}, "......ab", {6}},
      {"a one-byte text on the last byte", {"q"}, "......q", {6}},
      {"a one-byte text with any next byte", {"q"}, std::string("q\xFFq\0q", 5), {0, 2, 4}},
      {"short and long texts together", {"abcd", "e"}, "abcde", {0, 4}},
      {"bytes above 0x7F", {"\x82\xA0\x82\xA2", "\x83"}, "\x81\x82\xA0\x82\xA2\x83", {1, 5}},
      {"a line shorter than four bytes", {"abc", "b"}, "abc", {0, 1}},
      // Six-byte keys: texts of four and five bytes beside them, and the last seven
      // positions, which have fewer than eight bytes to load.
      {"six bytes and more", {"abcdef", "uvwxyz12"}, "..abcdef..uvwxyz12..", {2, 10}},
      {"six bytes at the very end", {"abcdef"}, "xxxxxxxxxxxabcdef", {11}},
      {"seven bytes at the very end", {"abcdefg"}, "xxxxxxxxxxxabcdefg", {11}},
      {"four and five bytes beside six",
       {"abcd", "vwxyz", "qrstuv"},
       "abcd.vwxyz.qrstuv",
       {0, 5, 11}},
      {"five bytes at the very end", {"vwxyz", "qrstuv"}, "............vwxyz", {12}},
      {"UTF-8 characters",
       {"\xE3\x81\x82\xE3\x81\x84", "\xE6\x97\xA5"},
       "\xE3\x81\x86\xE3\x81\x82\xE3\x81\x84\xE6\x97\xA5",
       {3, 9}},
  };
  for (const bool wide_keys : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (wide_keys ? ", wide keys" : ""));
      const std::vector<std::size_t> passed = Passed(Build(row.texts, wide_keys), row.line);
      for (std::size_t start : row.starts) EXPECT_TRUE(Contains(passed, start)) << start;
    }
  }
}

TEST(StartFilterTest, EmptyFilterPassesNothing) {
  StartFilter filter;
  EXPECT_TRUE(Passed(filter, "abcdefghijklmnop").empty());
  filter = Build({"abcd"});
  filter.Clear();
  EXPECT_TRUE(Passed(filter, "abcdabcd").empty());
}

TEST(StartFilterTest, TurnsAwayPositionsThatBeginNoText) {
  // Not a rule of the filter but its purpose: with one long text, a line of other bytes
  // is passed over whole.
  EXPECT_TRUE(Passed(Build({"abcd"}), std::string(100, 'x')).empty());
  EXPECT_EQ(Passed(Build({"abcd"}), std::string(50, 'x') + "abcd" + std::string(50, 'x')),
            std::vector<std::size_t>{50});
  // With wide keys, a text of six bytes is told from lines that share its first four.
  EXPECT_EQ(Passed(Build({"abcdef"}, true), "abcdxxabcdyyabcdefabcd"),
            std::vector<std::size_t>{12});
}

// Randomized: many texts of every length over a small alphabet, lines of every length;
// no position where a text begins may be turned away.
TEST(StartFilterTest, NeverTurnsAStartAway) {
  std::mt19937 rng(7001);
  const std::string alphabet = "ab\x82\xA0\x41\x5C";
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&](int lo, int hi) {
    std::string t;
    for (int n = pick(lo, hi); n > 0; --n) t += alphabet[static_cast<std::size_t>(pick(0, 5))];
    return t;
  };
  for (int round = 0; round < RandomRounds(); ++round) {
    std::vector<std::string> texts(static_cast<std::size_t>(pick(1, round % 4 == 0 ? 300 : 8)));
    for (std::string& t : texts) t = text(round % 2 == 0 ? 4 : 1, 9);
    const StartFilter filter = Build(texts, round % 3 == 0);
    const std::string line = text(0, 40);
    const std::vector<std::size_t> passed = Passed(filter, line);
    for (std::size_t p = 0; p < line.size(); ++p) {
      for (const std::string& t : texts) {
        if (line.compare(p, t.size(), t) == 0) {
          ASSERT_TRUE(Contains(passed, p)) << "round " << round << " position " << p;
        }
      }
    }
  }
}

// UTF-8 with every text six bytes or more: the filter passes over the positions at
// continuation bytes, unless some text begins with one. Lines of every length up to 150
// bytes, so that starts are met in the middle, in the last seven positions and at the
// very end.
TEST(StartFilterTest, Utf8NeverTurnsAStartAway) {
  std::mt19937 rng(7002);
  const std::vector<std::string> pieces = {
      "a",    "\xE3\x81\x82", "\xE3\x81\x84", "\xE6\x97\xA5", "\xF0\x9F\x98\x80",
      "\x82", "\xE3",         "\xC3\xA9"};
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&](std::size_t least, int most_pieces) {
    std::string t;
    for (int n = pick(0, most_pieces); n > 0 || t.size() < least; --n)
      t += pieces[static_cast<std::size_t>(pick(0, 7))];
    return t;
  };
  for (int round = 0; round < RandomRounds(); ++round) {
    std::vector<std::string> texts(static_cast<std::size_t>(pick(1, round % 4 == 0 ? 200 : 6)));
    for (std::string& t : texts) {
      t = text(6, 3);
      // Mostly texts that begin a character; now and then one that begins inside one.
      while ((static_cast<unsigned char>(t[0]) & 0xC0) == 0x80 && round % 5 != 0) t.erase(0, 1);
      if (t.size() < 6) t += "\xE6\x97\xA5\xE6\x97\xA5";
    }
    const StartFilter filter = Build(texts, true);
    std::string line;
    for (int k = pick(0, 30); k > 0; --k) line += pick(0, 3) == 0 ? texts[0] : text(0, 2);
    const std::vector<std::size_t> passed = Passed(filter, line);
    for (std::size_t p = 0; p < line.size(); ++p) {
      for (const std::string& t : texts) {
        if (line.compare(p, t.size(), t) == 0) {
          ASSERT_TRUE(Contains(passed, p)) << "round " << round << " position " << p;
        }
      }
    }
  }
}

}  // namespace
