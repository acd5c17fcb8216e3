#include "engines/OverlapAutomaton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EngineHarness.h"
#include "platform/Cp932.h"
#include "support/RandomRounds.h"

namespace {

using Match = std::pair<std::uint32_t, std::size_t>;  // entry, end

std::vector<Match> Scan(const OverlapAutomaton& a, const std::string& text) {
  std::vector<Match> found;
  a.Scan(text.data(), text.size(),
         [&](std::uint32_t e, std::size_t end) { found.emplace_back(e, end); });
  std::sort(found.begin(), found.end());
  return found;
}

// Every (entry, end) whose text starts at a character boundary of a walk from the start.
std::vector<Match> Plain(const std::vector<std::string>& texts, const std::string& line) {
  std::vector<Match> found;
  std::size_t i = 0;
  while (i < line.size()) {
    for (std::uint32_t e = 0; e < texts.size(); ++e) {
      const std::string& t = texts[e];
      if (line.compare(i, t.size(), t) == 0) found.emplace_back(e, i + t.size());
    }
    i += cp932::CharLength(line.data() + i, line.data() + line.size());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool EndsWithLoneLead(const std::string& t) {
  std::size_t j = 0;
  std::size_t last = 0;
  while (j < t.size()) {
    last = j;
    j += cp932::CharLength(t.data() + j, t.data() + t.size());
  }
  return j - last == 1 && cp932::IsLeadByte(static_cast<unsigned char>(t[last]));
}

std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
  return std::vector<std::string_view>(texts.begin(), texts.end());
}

TEST(OverlapAutomatonTest, FindsOverlappingOccurrencesAtCharacterBoundariesOnly) {
  const std::vector<std::string> texts = {"ab",
                                          "b",
                                          "\x83\x41",
                                          "A",
                                          "ab",
                                          "\x83"
                                          "A\x83\x41"};
  OverlapAutomaton a;
  a.Build(Views(texts));
  EXPECT_EQ(4u, a.MaxLength());
  struct Row {
    const char* name;
    std::string line;
    std::vector<Match> matches;
  };
  const Row rows[] = {
      {"overlaps and duplicates", "xab", {{0, 3}, {1, 3}, {4, 3}}},
      {"A as a trail byte is no match", "\x83\x41", {{2, 2}}},
      {"A after a whole character",
       "\x83\x41"
       "A",
       {{2, 2}, {3, 3}}},
      {"lead byte run pairs from its start: A alone", "\x83\x83\x41", {{3, 3}}},
      {"lead byte run pairs from its start: A as trail", "\x83\x83\x83\x41", {{2, 4}}},
      {"longer text over a shorter one", "\x83\x41\x83\x41", {{2, 2}, {2, 4}, {5, 4}}},
      {"lone lead byte at the end", "ab\x83", {{0, 2}, {1, 2}, {4, 2}}},
      {"nothing", "xyz", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.matches, Scan(a, row.line));
    EXPECT_EQ(Plain(texts, row.line), Scan(a, row.line));
  }
}

TEST(OverlapAutomatonTest, AnyByteStartsFindTrailBytesToo) {
  OverlapAutomaton a;
  a.Build(Views({"A", "\x41\x83", "\x83\x83"}), OverlapAutomaton::Starts::kAnyByte);
  EXPECT_EQ((std::vector<Match>{{0, 2}, {1, 3}, {2, 4}}), Scan(a, "\x83\x41\x83\x83"));
}

// Random texts over a small alphabet whose trail bytes equal letters and lead bytes, with
// the state table at its default size and at none (every state beyond the roots keeps
// sparse children and a failure link).
TEST(OverlapAutomatonTest, MatchesThePlainSearchOnRandomTextsWithAndWithoutTable) {
  const std::vector<std::string> tokens = {"a",        "b",        "A",        "\x83",
                                           "\x83\x41", "\x83\x83", "\xe0\x40", "\x41"};
  std::mt19937 rng(7);
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto pick = [&] { return tokens[static_cast<std::size_t>(upto(7))]; };
  for (int round = 0; round < RandomRounds(); ++round) {
    std::vector<std::string> texts;
    for (int i = upto(12); i >= 0; --i) {
      std::string t;
      for (int k = upto(3); k >= 0; --k) t += pick();
      if (EndsWithLoneLead(t)) t += "a";  // texts are whole characters
      texts.push_back(t);
    }
    std::string line;
    for (int k = upto(60); k > 0; --k) line += pick();
    for (const std::size_t budget : {OverlapAutomaton::kTableBudget, std::size_t{0}}) {
      SCOPED_TRACE("round " + std::to_string(round) + " budget " + std::to_string(budget) +
                   " line " + Visible(line));
      OverlapAutomaton a;
      a.Build(Views(texts), OverlapAutomaton::Starts::kCharacters, budget);
      ASSERT_EQ(Plain(texts, line), Scan(a, line));
    }
  }
}

// Texts of four bytes and more, most of them sharing their first four with others, are
// searched by their first four bytes; a bucket too large for that makes the automaton
// instead. Both must find what the plain search finds, also where four bytes start on a
// trail byte, at the end of the line, and where a text runs past it.
TEST(OverlapAutomatonTest, LongTextsMatchThePlainSearchByPrefixAndByAutomaton) {
  const std::vector<std::string> tokens = {"a",        "b",        "A",        "\x83",
                                           "\x83\x41", "\x83\x83", "\xe0\x40", "\x41"};
  std::mt19937 rng(11);
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto pick = [&] { return tokens[static_cast<std::size_t>(upto(7))]; };
  for (int round = 0; round < RandomRounds(); ++round) {
    std::vector<std::string> texts;
    const std::string shared = pick() + pick() + pick() + pick();
    for (int i = upto(12); i >= 0; --i) {
      std::string t = upto(1) == 0 ? shared : std::string();
      while (t.size() < 4) t += pick();
      for (int k = upto(2); k > 0; --k) t += pick();
      if (EndsWithLoneLead(t)) t += "a";
      texts.push_back(t);
    }
    if (upto(3) == 0) texts.insert(texts.end(), 33, texts.front());  // a bucket of 34
    std::string line;
    for (int k = upto(40); k > 0; --k)
      line += upto(2) == 0 ? texts[upto(texts.size() - 1)] : pick();
    SCOPED_TRACE("round " + std::to_string(round) + " line " + Visible(line));
    OverlapAutomaton a;
    a.Build(Views(texts));
    ASSERT_EQ(Plain(texts, line), Scan(a, line));
  }
}

// UTF-8 (Starts::kUtf8): every occurrence at a byte that is no continuation byte is found,
// by prefix (texts of six bytes and more, or of four and five) and by the automaton (a
// bucket too large, or texts shorter than four bytes); whatever is found is an occurrence.
TEST(OverlapAutomatonTest, Utf8FindsEveryOccurrenceThatMayBeginACharacter) {
  const std::vector<std::string> tokens = {
      "a", "\xE3\x81\x82", "\xE3\x81\x84", "\xE6\x97\xA5", "\x82", "\xE3", "\xF0\x9F\x98\x80", "b"};
  std::mt19937 rng(12);
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto pick = [&] { return tokens[static_cast<std::size_t>(upto(7))]; };
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  for (int round = 0; round < RandomRounds(); ++round) {
    std::vector<std::string> texts;
    const std::size_t least = round % 3 == 0 ? 2 : round % 3 == 1 ? 4 : 6;
    for (int i = upto(12); i >= 0; --i) {
      std::string t;
      while (t.size() < least) t += pick();
      for (int k = upto(2); k > 0; --k) t += pick();
      texts.push_back(t);
    }
    if (upto(4) == 0) texts.insert(texts.end(), 33, texts.front());  // a bucket of 34
    std::string line;
    for (int k = upto(60); k > 0; --k)
      line += upto(2) == 0 ? texts[upto(texts.size() - 1)] : pick();
    SCOPED_TRACE("round " + std::to_string(round) + " line " + Visible(line));
    OverlapAutomaton a;
    a.Build(Views(texts), OverlapAutomaton::Starts::kUtf8);
    const std::vector<Match> found = Scan(a, line);
    for (std::size_t x = 0; x < line.size(); ++x) {
      for (std::uint32_t e = 0; e < texts.size(); ++e) {
        if (line.compare(x, texts[e].size(), texts[e]) != 0) continue;
        const Match m{e, x + texts[e].size()};
        if (!continuation(line[x])) {
          ASSERT_TRUE(std::binary_search(found.begin(), found.end(), m)) << e << " at " << x;
        }
      }
    }
    for (const Match& m : found) {
      const std::string& t = texts[m.first];
      ASSERT_EQ(line.compare(m.second - t.size(), t.size(), t), 0)
          << m.first << " ending " << m.second;
    }
  }
}

}  // namespace
