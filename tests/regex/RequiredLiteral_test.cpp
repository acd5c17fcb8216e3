#include "regex/RequiredLiteral.h"

#include <gtest/gtest.h>

#include <cstdio>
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
      char hex[12];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

TEST(RequiredLiteralTest, LongestTopLevelRun) {
  struct Row {
    std::u16string pattern;
    bool ignore_case;
    std::u16string literal;
  };
  const Row rows[] = {
      {u"abc", false, u"abc"},
      {u"a(b|c)de", false, u"de"},
      {u"^x\\.y$", false, u"x.y"},
      {u"\\u3042\\d", false, u"\u3042"},
      {u"\\x41B", false, u"AB"},
      {u"a[bc]def", false, u"def"},
      {u"a[]x]bc", false, u"bc"},  // ] right after [ is a member
      {u"ab\\bcd", false, u"ab"},
      {u"(?=xy)ab", false, u"ab"},
      {u"\\n\\t", false, u"\n\t"},
      // Escapes that stand for themselves, and braces that are no quantifier.
      {u"\\cAb", false,
       u"\x01"
       u"b"},
      {u"\\c1", false, u"c1"},
      {u"\\xZZ", false, u"xZZ"},
      {u"\\u12", false, u"u12"},
      {u"\\q\\-", false, u"q-"},
      {u"ab{x}cd", false, u"ab{x}cd"},
      {u"{1}a", false, u"{1}a"},     // nothing before it to repeat
      {u"^{2}ab", false, u"{2}ab"},  // nor after an assertion
      {u"a{2}{3}", false, u"aa{3}"},
      // Quantifiers end runs instead of discarding the pattern.
      {u"ab*", false, u"a"},
      {u"ab*cde", false, u"cde"},
      {u"ab?c", false, u"a"},
      {u"ab+cd", false, u"bcd"},
      {u"abcd+", false, u"abcd"},
      {u"word\\s*", false, u"word"},
      {u"a{2}b", false, u"aab"},
      {u"xa{0}y", false, u"xy"},
      {u"xa{2,3}y", false, u"xaa"},
      {u"xa{2,}yz", false, u"aayz"},
      {u"ab+?c", false, u"ab"},      // lazy: the same text
      {u"(ab)+cd", false, u"cd"},    // a repeated group takes nothing from the run after it
      {u"ab[cd]*ef", false, u"ab"},  // a repeated class neither
      {u"a{300}", false, std::u16string(256, u'a')},
      // Back references and octal escapes take their digits with them.
      {u"(a)\\12", false, u""},
      {u"(a)\\1xy", false, u"xy"},
      {u"\\101bc", false, u"bc"},
      // Not simple enough, or no literal at all.
      {u"a|b", false, u""},
      {u".", false, u""},
      {u"(abc)", false, u""},
      {u"*a", false, u""},
      {u"a[b", false, u""},
      {u"ab\\", false, u""},
      // With ignore_case letters end the run; kana and kanji have no case.
      {u"AB\u6771\u4eac12", true, u"\u6771\u4eac12"},
      {u"\uff21\u3042", true, u"\u3042"},
      {u"x\u3042b*", true, u"\u3042"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Visible(row.pattern));
    EXPECT_EQ(Visible(row.literal), Visible(regex::RequiredLiteral(row.pattern, row.ignore_case)));
  }
}

// Random patterns of literals, escapes, classes, groups, assertions and quantifiers, and
// random subjects from the same letters: whenever the pattern occurs in a subject, its
// literal does too.
TEST(RequiredLiteralTest, EveryMatchHoldsTheLiteral) {
  const std::vector<std::u16string> pattern_tokens = {
      u"a",    u"b",   u"c",   u"\u3042", u"A",    u"\\x61", u"\\u3042", u"\\cA", u"\\xZ",
      u"[ab]", u".",   u"\\d", u"\\s",    u"\\b",  u"^",     u"$",       u"(",    u")",
      u"(?:",  u"(?=", u"|",   u"*",      u"+",    u"?",     u"{2}",     u"{1,}", u"{0,2}",
      u"{",    u"}",   u"\\1", u"*?",     u"{,2}", u"\\"};
  const std::vector<std::u16string> subject_tokens = {u"a", u"b", u"c", u"\u3042", u"A", u"\x01",
                                                      u" ", u"1", u"{", u"}",      u"x", u"Z"};
  std::mt19937 rng(7);
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  int checked = 0;
  for (int round = 0; round < 4000; ++round) {
    std::u16string pattern;
    for (int t = upto(6); t >= 0; --t) {
      pattern += pattern_tokens[static_cast<std::size_t>(upto(int(pattern_tokens.size()) - 1))];
    }
    const bool ignore_case = upto(1) == 1;
    const std::u16string literal = regex::RequiredLiteral(pattern, ignore_case);
    if (literal.empty()) continue;
    TRegExp re;
    re.SetIgnoreCase(ignore_case);
    re.SetPattern(pattern);
    for (int s = 0; s < 30; ++s) {
      std::u16string subject;
      for (int t = upto(10); t >= 0; --t) {
        subject += subject_tokens[static_cast<std::size_t>(upto(int(subject_tokens.size()) - 1))];
      }
      if (s == 0) subject += literal;
      if (re.Test(subject) != TRegExp::Result::kMatch) continue;
      ++checked;
      ASSERT_NE(subject.find(literal), std::u16string::npos)
          << "pattern " << Visible(pattern) << (ignore_case ? " (ignore case)" : "") << " literal "
          << Visible(literal) << " subject " << Visible(subject);
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
