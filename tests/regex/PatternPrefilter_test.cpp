/*
 * Tests a filter that is built once from a list of patterns, then scans one line at a time and
 * answers, per pattern index, whether that pattern may match the line. The calls go in order:
 * Build, then Scan for each line, then MayMatch(i), which reflects only the most recent Scan. A
 * fixed table checks what the filter rules out, an unbuilt filter is checked to let everything
 * through, and a random comparison against TRegExp checks that no real match is ever ruled out.
 * The tests that need the scanner skip when Available() is false.
 */
#include "regex/PatternPrefilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/TRegExp.h"

namespace {

std::string Visible(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u" + std::to_string(static_cast<unsigned>(c));
    }
  }
  return out;
}

TEST(PatternPrefilterTest, RulesOutWhatCannotMatch) {
  if (!PatternPrefilter::Available()) GTEST_SKIP() << "no multi-pattern scanner in this build";
  PatternPrefilter filter;
  // The columns of each row follow this order. "x*" and the invalid "[" are expected to pass on
  // every line, even the empty one, while "a(?!)" can never match and is expected never to pass.
  const std::vector<std::u16string_view> patterns = {
      u"\\d+\u5186", u"x*", u"[ab]c", u"a(?!)", u"^\u6771", u"(?:\\w+)\\s\u304c", u"[",
  };
  // The second argument is the case flag; the random test passes its ignore_case there.
  ASSERT_TRUE(filter.Build(patterns, false, false));
  struct Row {
    std::u16string line;
    std::vector<bool> may_match;
  };
  const Row rows[] = {
      {u"100\u5186", {true, true, false, false, false, false, true}},
      {u"xbc \u6771", {false, true, true, false, false, false, true}},
      {u"\u6771\u4eac", {false, true, false, false, true, false, true}},
      {u"ab \u304c", {false, true, false, false, false, true, true}},
      {u"", {false, true, false, false, false, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Visible(row.line));
    filter.Scan(row.line);
    for (std::uint32_t i = 0; i < patterns.size(); ++i) {
      EXPECT_EQ(row.may_match[i], filter.MayMatch(i)) << Visible(patterns[i]);
    }
  }
}

// This test needs no scanner, so it does not skip: an unbuilt filter passes any index, even 1000,
// which is far beyond any pattern.
TEST(PatternPrefilterTest, WithoutABuildEveryPatternMayMatch) {
  PatternPrefilter filter;
  filter.Scan(u"abc");
  EXPECT_FALSE(filter.Ready());
  EXPECT_TRUE(filter.MayMatch(0));
  EXPECT_TRUE(filter.MayMatch(1000));
}

// Random patterns of the JScript syntax (classes, negations, repeats, groups, alternatives,
// look-arounds, back references, anchors, escapes, surrogates, kana and kanji, with and
// without IgnoreCase) on random lines of the same characters: every pattern that matches a
// line, in JScript's code units or with whole surrogate pairs, passes the prefilter.
TEST(PatternPrefilterTest, NeverHoldsBackAMatch) {
  if (!PatternPrefilter::Available()) GTEST_SKIP() << "no multi-pattern scanner in this build";
  const std::vector<std::u16string> pattern_tokens = {u"a",
                                                      u"b",
                                                      u"K",
                                                      u"s",
                                                      u"\u3042",
                                                      u"\u6771",
                                                      u"\uff21",
                                                      u"\u00e9",
                                                      u"\\d",
                                                      u"\\w",
                                                      u"\\s",
                                                      u"\\S",
                                                      u".",
                                                      u"[ab]",
                                                      u"[^a]",
                                                      u"[a-z]",
                                                      u"[\u3041-\u3093]",
                                                      u"[^\\x00-\\uFFFF]",
                                                      u"\\uD83D",
                                                      u"\\uDE00",
                                                      u"(",
                                                      u")",
                                                      u"(?:",
                                                      u"(?=",
                                                      u"(?!",
                                                      u"|",
                                                      u"*",
                                                      u"+",
                                                      u"?",
                                                      u"{2}",
                                                      u"{1,3}",
                                                      u"{0,}",
                                                      u"*?",
                                                      u"^",
                                                      u"$",
                                                      u"\\b",
                                                      u"\\B",
                                                      u"\\1",
                                                      u"\\x41",
                                                      u"\\cJ",
                                                      u"\\n",
                                                      u"\\u212A"};
  // The line tokens include the full pair and each half on its own, so lines can hold unpaired
  // surrogates.
  const char16_t kHigh = 0xD83D;  // a surrogate pair and its halves alone
  const char16_t kLow = 0xDE00;
  const std::vector<std::u16string> line_tokens = {
      u"a",      u"b",      u"A",      u"k",      u"K",          u"\u212a", u"\u017f", u"s",
      u"\u3042", u"\u3093", u"\u6771", u"\uff21", u"\uff41",     u"\u00e9", u"\u00c9", u"1",
      u" ",      u"\n",     u"\u0001", u"z",      {kHigh, kLow}, {kLow},    {kHigh}};
  std::mt19937 rng(11);
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto pick = [&](const std::vector<std::u16string>& tokens) {
    return tokens[static_cast<std::size_t>(upto(static_cast<int>(tokens.size()) - 1))];
  };
  long matches = 0;
  long held_back = 0;
  for (int round = 0; round < 60; ++round) {
    // Each round picks one case mode and applies it to both the filter and both matchers, so that
    // they agree.
    const bool ignore_case = upto(1) == 1;
    std::vector<std::u16string> patterns;
    for (int i = 0; i < 40; ++i) {
      std::u16string p;
      // Because the loop runs down to zero, each pattern has 1 to 6 random tokens. Many of the
      // results are invalid patterns, and those only need to pass whenever Test reports a match.
      for (int t = upto(5); t >= 0; --t) p += pick(pattern_tokens);
      patterns.push_back(p);
    }
    PatternPrefilter filter;
    ASSERT_TRUE(filter.Build(std::vector<std::u16string_view>(patterns.begin(), patterns.end()),
                             ignore_case, false));
    // A line counts as matched if either of the two objects matches it, so the filter must pass
    // the union of both.
    TRegExp plain(false);
    TRegExp pairs(true);
    for (TRegExp* re : {&plain, &pairs}) re->SetIgnoreCase(ignore_case);
    for (int l = 0; l < 40; ++l) {
      std::u16string line;
      // Here the loop stops above zero, so a line has 0 to 8 tokens and may be empty.
      for (int t = upto(8); t > 0; --t) line += pick(line_tokens);
      filter.Scan(line);
      for (std::uint32_t i = 0; i < patterns.size(); ++i) {
        bool match = false;
        for (TRegExp* re : {&plain, &pairs}) {
          re->SetPattern(patterns[i]);
          match = match || re->Test(line) == TRegExp::Result::kMatch;
        }
        // Any pair the filter rules out is counted; if such a pair also matched, the assertion
        // below would stop the test.
        if (!filter.MayMatch(i)) ++held_back;
        if (!match) continue;
        ++matches;
        ASSERT_TRUE(filter.MayMatch(i))
            << "pattern " << Visible(patterns[i]) << (ignore_case ? " (ignore case)" : "")
            << " line " << Visible(line);
      }
    }
  }
  // The comparison is not empty on either side.
  EXPECT_GT(matches, 10000);
  // Both checks together need at least 10000 of the 60 × 40 × 40 = 96000 pattern-line pairs on
  // each side. This shows the random data both matches and gets held back often.
  EXPECT_GT(held_back, 10000);
}

}  // namespace
