#include "regex/PrefilterExpression.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "regex/PatternPrefilter.h"
#include "regex/TRegExp.h"

namespace {

using Kind = regex::PrefilterExpression::Kind;

TEST(PrefilterExpressionTest, PatternsThatCannotBeNarrowed) {
  struct Row {
    std::u16string pattern;
    bool ignore_case;
    Kind kind;
  };
  const Row rows[] = {
      // Empty text matches: every line holds it.
      {u"x*", false, Kind::kAnyLine},
      {u"(a|)", false, Kind::kAnyLine},
      {u"\\b", false, Kind::kAnyLine},
      {u"(?=a)", false, Kind::kAnyLine},
      {u"^$", false, Kind::kAnyLine},
      {u"(a)\\1", false, Kind::kExpression},
      {u"\\1(a)?", false, Kind::kExpression},  // an octal escape: \x01
      {u"(a)?\\1", false, Kind::kAnyLine},     // the reference may be empty
      // Invalid: always tried, so that it fails where it fails without a prefilter.
      {u"[a", false, Kind::kAnyLine},
      {u"a**", false, Kind::kAnyLine},
      // Nothing can match.
      {u"a(?!)", false, Kind::kNoLine},
      {u"a[^\\x00-\\uFFFF]", false, Kind::kNoLine},
      {u"b|a(?!)", false, Kind::kExpression},
      {u"a(?!)?b", false, Kind::kExpression},
      // Letters of unknown case under IgnoreCase stand for every code unit, still one.
      {u"\u00e9", true, Kind::kExpression},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
    EXPECT_EQ(row.kind, regex::MakePrefilterExpression(row.pattern, row.ignore_case, false).kind);
  }
}

TEST(PrefilterExpressionTest, CodeUnitsAsBytePairs) {
  if (std::endian::native != std::endian::little) GTEST_SKIP() << "written for little-endian";
  struct Row {
    std::u16string pattern;
    bool ignore_case;
    std::string expression;
  };
  const Row rows[] = {
      {u"\u6771\u4eac", false, "\\x71\\x67\\xac\\x4e"},
      {u"^a+", false, "^(?:\\x61\\x00)+"},
      {u"x^a", false, "\\x78\\x00\\x61\\x00"},  // ^ inside the pattern: no anchor
      {u"[\u3041-\u3093]{2,}", false, "(?:[\\x41-\\x93]\\x30){2,}"},
      // A range across high bytes: the full rows in one alternative.
      {u"[\u30f0-\u3210]", false, "(?:[\\xf0-\\xff]\\x30|[\\x00-\\xff]\\x31|[\\x00-\\x10]\\x32)"},
      // Caseless: both cases, and the signs that fold to k.
      {u"k", true, "(?:[\\x4b\\x6b]\\x00|\\x2a\\x21)"},
      {u"\uff41", true, "[\\x21\\x41]\\xff"},
      {u"a\\d", true, "[\\x41\\x61]\\x00[\\x30-\\x39]\\x00"},  // \d keeps its case
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
    const regex::PrefilterExpression e =
        regex::MakePrefilterExpression(row.pattern, row.ignore_case, false);
    EXPECT_EQ(Kind::kExpression, e.kind);
    EXPECT_EQ(row.expression, e.text);
  }
}

// PCRE2's own caseless matching, over every code unit: each code unit the pattern matches
// passes the prefilter. The patterns are the letters whose cases the expressions spell out
// and the blocks they take as having no case.
TEST(PrefilterExpressionTest, CaselessFoldingCoversTheMatcher) {
  if (!PatternPrefilter::Available()) GTEST_SKIP() << "no multi-pattern scanner in this build";
  std::vector<std::u16string> patterns;
  for (char16_t c = u'A'; c <= u'Z'; ++c) {
    patterns.push_back(std::u16string(1, c));
    patterns.push_back(std::u16string(1, static_cast<char16_t>(c + 0x20)));
    patterns.push_back(std::u16string(1, static_cast<char16_t>(c - u'A' + 0xFF21)));
    patterns.push_back(std::u16string(1, static_cast<char16_t>(c - u'A' + 0xFF41)));
  }
  const std::u16string blocks[] = {
      u"[\\x00-@\\[-`{-\\x7f]", u"[\\u2000-\\u206f]", u"[\\u2190-\\u23ff]", u"[\\u2500-\\u27bf]",
      u"[\\u3000-\\u9fff]",     u"[\\uac00-\\ud7a3]", u"[\\ud800-\\uf8ff]", u"[\\uf900-\\ufaff]",
      u"[\\uff01-\\uff20]",     u"[\\uff3b-\\uff40]", u"[\\uff5b-\\uffff]"};
  patterns.insert(patterns.end(), std::begin(blocks), std::end(blocks));

  std::u16string every_unit(0x10000, u'\0');
  for (std::size_t u = 0; u < every_unit.size(); ++u) every_unit[u] = static_cast<char16_t>(u);
  std::vector<std::u16string_view> views(patterns.begin(), patterns.end());
  PatternPrefilter filter;
  ASSERT_TRUE(filter.Build(views, true, false));
  TRegExp re;
  re.SetGlobal(true);
  re.SetIgnoreCase(true);
  for (std::uint32_t i = 0; i < patterns.size(); ++i) {
    re.SetPattern(patterns[i]);
    // Every pattern matches one code unit: what Replace removes is what it matches.
    std::u16string rest;
    ASSERT_TRUE(re.Replace(every_unit, u"", &rest));
    std::size_t r = 0;
    for (std::size_t u = 0; u < every_unit.size(); ++u) {
      if (r < rest.size() && rest[r] == every_unit[u]) {
        ++r;
        continue;
      }
      filter.Scan(std::u16string_view(&every_unit[u], 1));
      ASSERT_TRUE(filter.MayMatch(i)) << "pattern " << i << " matches U+" << std::hex << u;
    }
  }
}

}  // namespace
