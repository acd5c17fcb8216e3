#include "regex/RequiredLiteral.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RequiredLiteralTest, LongestTopLevelRunOfSimplePatterns) {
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
      // Not simple enough, or no literal at all.
      {u"ab*", false, u""},
      {u"a{2}b", false, u""},
      {u"a|b", false, u""},
      {u"(a)\\1", false, u""},
      {u"\\cAb", false, u""},
      {u"\\xZZ", false, u""},
      {u".", false, u""},
      {u"(abc)", false, u""},
      // A brace that is no quantifier ends the run.
      {u"ab{x}cd", false, u"ab"},
      // With ignore_case letters end the run; kana and kanji have no case.
      {u"AB\u6771\u4eac12", true, u"\u6771\u4eac12"},
      {u"\uff21\u3042", true, u"\u3042"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
    EXPECT_EQ(row.literal, regex::RequiredLiteral(row.pattern, row.ignore_case));
  }
}

}  // namespace
