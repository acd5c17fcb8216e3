/*
 * Checks the UTF-16 regular expression class TRegExp through tables of rows and through standalone
 * tests of global replace, multiline anchors, surrogate pairs, the compiled-pattern cache,
 * interned ids, the validity checks, bad patterns and the backtracking limit. For each row, Check
 * sets IgnoreCase and the pattern on one shared TRegExp and calls Test. When a match is wanted, it
 * also calls Replace and compares the output through Show, so that failures print as ASCII. Flags
 * set once before a table loop, such as Global, carry over to every row, because Check resets only
 * IgnoreCase and the pattern.
 */
#include "regex/TRegExp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three outcomes a row can expect from Test: no match, a match that is then replaced, or a
// failure that leaves a failure kind other than kNone.
enum class Want { kFalse, kTrue, kError };

// One table entry. replacement and output are used only for kTrue rows, and the tables leave them
// empty otherwise. name, pattern and input go into the failure trace.
struct Row {
  const char* name;
  std::u16string pattern;
  bool ignore_case;
  std::u16string input;
  Want test;
  std::u16string replacement;  // used when test is kTrue
  std::u16string output;
};

std::string Show(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

// Rows share one object, so IgnoreCase is set on every call; otherwise an earlier row's flag would
// leak into the next row.
void Check(TRegExp& re, const Row& row) {
  SCOPED_TRACE(testing::Message() << row.name << ": /" << Show(row.pattern) << "/ on \""
                                  << Show(row.input) << "\"");
  re.SetIgnoreCase(row.ignore_case);
  re.SetPattern(row.pattern);
  TRegExp::Result result = re.Test(row.input);
  switch (row.test) {
    case Want::kFalse:
      EXPECT_EQ(result, TRegExp::Result::kNoMatch) << re.ErrorText();
      break;
    case Want::kError:
      // An error row needs both the kFailed result and a recorded failure kind, so a failure that
      // leaves LastFailure at kNone still fails the row.
      EXPECT_EQ(result, TRegExp::Result::kFailed);
      EXPECT_NE(re.LastFailure(), TRegExp::Failure::kNone);
      break;
    case Want::kTrue: {
      // An ASSERT failure returns from Check only. Replace is then skipped for this row, and the
      // table loop goes on with the next row.
      ASSERT_EQ(result, TRegExp::Result::kMatch) << re.ErrorText();
      std::u16string out;
      // Both sides go through Show, so a mismatch in non-ASCII output shows as readable escapes.
      ASSERT_TRUE(re.Replace(row.input, row.replacement, &out)) << re.ErrorText();
      EXPECT_EQ(Show(out), Show(row.output));
      break;
    }
  }
}

// Ten capturing groups, so that the tables can use $10 as a two-digit group number.
const std::u16string kTenGroups = u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)";

}  // namespace

// The compatibility vectors of the JScript dialect: pattern syntax, replacement syntax, global
// replace with empty matches, IgnoreCase and errors.
TEST(TRegExpTest, CompatibilityVectors) {
  using W = Want;
  // The rows run in order on one object with Global on. In "$n beyond the groups", there is one
  // group, so $2 stays literal, $11 reads as $1 followed by "1", and $01 is group 1. In "two-digit
  // groups", there are ten groups, so $10 gives "j" and $010 reads as $01 then "0", giving "a0".
  // In "empty match after a match", a* on "baaac" gives "-b--c-": an empty match before "b", the
  // run "aaa", an empty match before "c", and an empty match at the end.
  const Row rows[] = {
      {"replacement $&", u"abc", false, u"xABCx abc", W::kTrue, u"[$&]", u"xABCx [abc]"},
      {"ignore case", u"abc", true, u"xABCx abc", W::kTrue, u"-", u"x-x -"},
      {"global", u"a", false, u"banana", W::kTrue, u"o", u"bonono"},
      {"empty matches between characters", u"x*", false, u"abc", W::kTrue, u"-", u"-a-b-c-"},
      {"empty match after a match", u"a*", false, u"baaac", W::kTrue, u"-", u"-b--c-"},
      {"lazy empty matches", u"a*?", false, u"aa", W::kTrue, u"-", u"-a-a-"},
      {"empty pattern", u"", false, u"ab", W::kTrue, u"-", u"-a-b-"},
      {"empty line", u"^$", false, u"", W::kTrue, u"X", u"X"},
      {"$ is the end only", u"c$", false, u"abc\n", W::kFalse, u"", u""},
      {"groups swapped", u"(\\w+)\\s(\\w+)", false, u"John Smith", W::kTrue, u"$2, $1",
       u"Smith, John"},
      {"unset group is empty", u"(a)|b", false, u"ab", W::kTrue, u"[$1]", u"[a][]"},
      {"$n beyond the groups", u"(a)", false, u"a", W::kTrue, u"$2,$11,$01", u"$2,a1,a"},
      {"literal dollars", u"(a)", false, u"a", W::kTrue, u"$0,$00,$$,$x,$", u"$0,$00,$,$x,$"},
      {"before and after", u"b", false, u"abc", W::kTrue, u"[$`|$']", u"a[a|c]c"},
      {"two-digit groups", kTenGroups, false, u"abcdefghij", W::kTrue, u"$10-$010", u"j-a0"},
      {"no rescan of $$", u"a", false, u"a", W::kTrue, u"$$1", u"$1"},
      {"\\d is ASCII", u"\\d+", false, u"a\uFF11\uFF123", W::kTrue, u"#", u"a\uFF11\uFF12#"},
      {"\\s is ASCII", u"\\s", false, u"a\u3000b c", W::kTrue, u"_", u"a\u3000b_c"},
      {"\\s without NBSP", u"\\s", false, u"a\u00A0b", W::kFalse, u"", u""},
      {"\\v is VT only", u"\\v", false, u"\n", W::kFalse, u"", u""},
      {"\\w is ASCII", u"\\w+", false, u"caf\u00E9", W::kTrue, u"X", u"X\u00E9"},
      {"word boundaries", u"\\bfoo\\b", false, u"foo.bar foobar", W::kTrue, u"X", u"X.bar foobar"},
      {"dot excludes LF and CR", u"a.c", false, u"a\nc a\rc abc", W::kTrue, u"X", u"a\nc a\rc X"},
      {"hex, unicode and octal escapes", u"\\u0041\\x41\\101", false, u"AAA", W::kTrue, u"x", u"x"},
      {"short \\x is a letter", u"\\x4", false, u"x4", W::kTrue, u"y", u"y"},
      {"\\c before a digit", u"\\c1", false, u"c1", W::kTrue, u"X", u"X"},
      {"\\2 with one group is octal", u"(a)\\2", false, u"a\u0002", W::kTrue, u"X", u"X"},
      {"\\12 with one group", u"(a)\\12", false, u"a\n aa2", W::kTrue, u"X", u"a\n X"},
      {"\\8 is a digit", u"\\8", false, u"8", W::kTrue, u"X", u"X"},
      {"forward reference is octal", u"\\1(a)", false, u"a", W::kFalse, u"", u""},
      {"reference inside its group", u"(a\\1)", false, u"a", W::kTrue, u"[$1]", u"[a]"},
      {"unset reference matches empty", u"(?:(a)|b)\\1", false, u"b", W::kTrue, u"X", u"X"},
      {"leading ] in a class", u"[]a]", false, u"]", W::kTrue, u"X", u"X"},
      {"leading ] in a negated class", u"[^]a]", false, u"]ab", W::kTrue, u"X", u"]aX"},
      {"[] is unterminated", u"[]", false, u"", W::kError, u"", u""},
      {"[^] is unterminated", u"[^]", false, u"", W::kError, u"", u""},
      {"no POSIX classes", u"[[:alpha:]]", false, u"a]", W::kTrue, u"X", u"X"},
      {"shorthand range end", u"[\\d-z]", false, u"-", W::kTrue, u"X", u"X"},
      {"reversed range", u"[z-a]", false, u"", W::kError, u"", u""},
      {"counted repeat", u"a{2}", false, u"aaa", W::kTrue, u"X", u"Xa"},
      {"literal braces", u"x{a}|a{,2}|{1}", false, u"x{a}a{,2}{1}", W::kTrue, u"X", u"XXX"},
      {"repeat out of order", u"a{2,1}", false, u"", W::kError, u"", u""},
      {"nothing to repeat", u"*a", false, u"", W::kError, u"", u""},
      {"double star", u"a**", false, u"", W::kError, u"", u""},
      {"no possessive", u"a++", false, u"", W::kError, u"", u""},
      {"unclosed group", u"(a", false, u"", W::kError, u"", u""},
      {"stray )", u"a)", false, u"", W::kError, u"", u""},
      {"unclosed class", u"[a", false, u"", W::kError, u"", u""},
      {"trailing backslash", u"a\\", false, u"", W::kError, u"", u""},
      {"no lookbehind", u"(?<=a)b", false, u"", W::kError, u"", u""},
      {"no named group", u"(?<n>a)", false, u"", W::kError, u"", u""},
      {"no inline flags", u"(?i)a", false, u"", W::kError, u"", u""},
      {"lazy plus", u"a+?", false, u"aaa", W::kTrue, u"X", u"XXX"},
      {"empty lookahead match", u"(?=b)", false, u"abc", W::kTrue, u"^", u"a^bc"},
      {"negative lookahead", u"a(?!b)", false, u"ab ac", W::kTrue, u"X", u"ab Xc"},
      {"captures kept across iterations", u"((a)|b)+", false, u"ab", W::kTrue, u"[$2]", u"[a]"},
      {"dot takes one code unit", u".", false, u"\U00020BB7", W::kTrue, u"X", u"XX"},
      {"\\Q is a letter", u"\\Qa\\E", false, u"QaE", W::kTrue, u"X", u"X"},
      {"fullwidth folds", u"\\uFF41", true, u"\uFF21", W::kTrue, u"X", u"X"},
      {"Cyrillic folds", u"\u0434", true, u"\u0414", W::kTrue, u"X", u"X"},
      {"negated class under ignore case", u"[^a]", true, u"A", W::kFalse, u"", u""},
      {"\\W under ignore case", u"\\W", true, u"k", W::kFalse, u"", u""},
      {"back reference under ignore case", u"(a)\\1", true, u"aA", W::kTrue, u"X", u"X"},
  };
  // Global is set once for the whole table, so every kTrue row replaces all matches, not just the
  // first.
  TRegExp re;
  re.SetGlobal(true);
  for (const Row& row : rows) Check(re, row);
}

// Behaviour of our own beyond the vectors: the subject as mode 3 gives it, and the calls'
// contract.
TEST(TRegExpTest, MoreCases) {
  using W = Want;
  // Among these rows, "\\ba" on "aa a" becomes "Xa X". The second "a" is not at a word boundary
  // because the character before it counts, even though the global search restarts just after the
  // first match. "a{70000}" is expected to fail as a pattern error, not as a no-match.
  const Row rows[] = {
      {"reserved code points are characters", u"\\uF781.", false, u"a\uF781\uF741b", W::kTrue,
       u"<$&>", u"a<\uF781\uF741>b"},
      {"dot matches a reserved code point", u"a.b", false, u"a\uF7A0b", W::kTrue, u"X", u"X"},
      {"NUL in the subject", u"a\\x00b", false, std::u16string(u"a\0b", 3), W::kTrue, u"X", u"X"},
      {"^ only at the start of the line", u"^a", false, u"aaa", W::kTrue, u"X", u"Xaa"},
      {"lookbehind of \\b sees before the search start", u"\\ba", false, u"aa a", W::kTrue, u"X",
       u"Xa X"},
      {"class under ignore case", u"[a-c]+", true, u"xABCx", W::kTrue, u"-", u"x-x"},
      {"Greek class under ignore case", u"[\u03B1-\u03C9]+", true, u"x\u0391\u03A9x", W::kTrue,
       u"-", u"x-x"},
      {"fullwidth does not fold onto ASCII", u"\uFF41", true, u"aA", W::kFalse, u"", u""},
      {"Japanese text", u"\u3042(\u3044+)", false, u"\u3042\u3044\u3044\u3046", W::kTrue, u"[$1]",
       u"[\u3044\u3044]\u3046"},
      {"empty subject with an empty match", u"x*", false, u"", W::kTrue, u"-", u"-"},
      {"$ after a group", u"(a)$", false, u"aba", W::kTrue, u"[$1]", u"ab[a]"},
      {"octal in a class", u"[\\101-\\103]+", false, u"xABCDx", W::kTrue, u"-", u"x-Dx"},
      {"\\b in a class is backspace", u"[\\b]", false, u"a\bb", W::kTrue, u"-", u"a-b"},
      {"quantified lookahead", u"(?=a)*b", false, u"b", W::kTrue, u"X", u"X"},
      {"brace after an assertion", u"^{2}", false, u"{2}", W::kTrue, u"X", u"X"},
      {"repeat count too big", u"a{70000}", false, u"", W::kError, u"", u""},
      {"quantifier after ^", u"^*", false, u"", W::kError, u"", u""},
      {"triple question mark", u"a???", false, u"", W::kError, u"", u""},
  };
  TRegExp re;
  re.SetGlobal(true);
  for (const Row& row : rows) Check(re, row);
}

// A new object starts with Global off, so Replace changes only the first match.
TEST(TRegExpTest, WithoutGlobalOnlyTheFirstMatchIsReplaced) {
  TRegExp re;
  EXPECT_FALSE(re.Global());
  re.SetPattern(u"a");
  std::u16string out;
  ASSERT_TRUE(re.Replace(u"banana", u"o", &out));
  EXPECT_EQ(out, u"bonana");
  // With no match, Replace still returns true and gives the input unchanged. The out string is
  // overwritten, not appended to, since it no longer holds "bonana".
  ASSERT_TRUE(re.Replace(u"xyz", u"o", &out));
  EXPECT_EQ(out, u"xyz");
}

// With Multiline on, ^ and $ also match next to LF and CR. With it off, they match only at the
// subject's start and end, as the second expected string shows.
TEST(TRegExpTest, MultilineAnchorsAtLineBreaks) {
  TRegExp re;
  re.SetGlobal(true);
  re.SetMultiline(true);
  re.SetPattern(u"^a|b$");
  std::u16string out;
  ASSERT_TRUE(re.Replace(u"ab\nab\rab", u"-", &out));
  EXPECT_EQ(out, u"--\n--\r--");
  re.SetMultiline(false);
  ASSERT_TRUE(re.Replace(u"ab\nab\rab", u"-", &out));
  EXPECT_EQ(out, u"-b\nab\ra-");
}

// With whole pairs a match keeps off the middle of a surrogate pair (one character of the
// UTF-8 bytes), backtracking to another length or start; without it each code unit counts,
// as in JScript. Either way a pattern element such as "." stands for one code unit, so
// alone it cannot take a pair. U+1F600 is the pair D83D DE00.
TEST(TRegExpTest, WholePairsKeepMatchesOffTheMiddleOfAPair) {
  // U+1F600, held as the two code units D83D DE00.
  const std::u16string smile = u"\U0001F600";
  struct Row {
    const char* name;
    std::u16string pattern;
    std::u16string input;
    std::u16string whole;       // Replace with "<$&>", whole pairs
    std::u16string code_units;  // the same with code units as characters
  };
  // whole is the expected "<$&>" output in whole-pair mode, and code_units is the expected output
  // when each code unit counts as a character.
  const Row rows[] = {
      {"a dot is one code unit: it takes no half of a pair", u".", u"a" + smile, u"<a>" + smile,
       u"<a><\xD83D><\xDE00>"},
      {"lazy repeat grows to the pair's end", u".+?", smile, u"<" + smile + u">",
       u"<\xD83D><\xDE00>"},
      {"the low half alone matches only alone", u"\\uDE00", smile + u"\xDE00", smile + u"<\xDE00>",
       u"\xD83D<\xDE00><\xDE00>"},
      {"the high half alone never matches", u"\\uD83D", smile, smile, u"<\xD83D>\xDE00"},
      {"the whole pair matches", u"\\uD83D\\uDE00|x", u"x" + smile, u"<x><" + smile + u">",
       u"<x><" + smile + u">"},
      {"empty matches fall between characters", u"", u"a" + smile, u"<>a<>" + smile + u"<>",
       u"<>a<>\xD83D<>\xDE00<>"},
      {"alternatives and groups keep their meaning", u"(b)|[^b]{2}|[^b]", u"b" + smile + u"c",
       u"<b><" + smile + u"><c>", u"<b><\xD83D\xDE00><c>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << ": /" << Show(row.pattern) << "/");
    for (const bool whole : {true, false}) {
      // The constructor argument turns whole-pair mode on or off. A fresh object is built for each
      // mode, so Global is set again each time.
      TRegExp re(whole);
      re.SetGlobal(true);
      re.SetPattern(row.pattern);
      std::u16string out;
      ASSERT_TRUE(re.Replace(row.input, u"<$&>", &out)) << re.ErrorText();
      EXPECT_EQ(Show(out), Show(whole ? row.whole : row.code_units)) << "whole " << whole;
      // Every match inserts brackets, so the output differs from the input exactly when Test
      // reports a match; Test and Replace must agree on that.
      EXPECT_EQ(re.Test(row.input) == TRegExp::Result::kMatch, out != row.input);
    }
  }
  // The group count is the pattern's own: $1 still names the first group.
  TRegExp re(true);
  re.SetPattern(u"(a)(b)");
  std::u16string out;
  ASSERT_TRUE(re.Replace(u"ab", u"$2$1", &out));
  EXPECT_EQ(out, u"ba");
}

// Compiled patterns are cached under text and flags: changing a flag after the pattern, or
// cycling through several patterns, must still use the right compiled form.
TEST(TRegExpTest, CacheHonoursFlagsAndPatterns) {
  // The same pattern text is tested with IgnoreCase off, on and off again, so a cached form
  // compiled under the other flag must not be reused.
  TRegExp re;
  re.SetPattern(u"abc");
  EXPECT_EQ(re.Test(u"ABC"), TRegExp::Result::kNoMatch);
  re.SetIgnoreCase(true);
  EXPECT_EQ(re.Test(u"ABC"), TRegExp::Result::kMatch);
  re.SetIgnoreCase(false);
  EXPECT_EQ(re.Test(u"ABC"), TRegExp::Result::kNoMatch);

  // Three rounds through four patterns, one of them invalid and one repeated, so each pattern is
  // used again after others have been compiled.
  const std::u16string patterns[] = {u"a", u"(b", u"c+", u"a"};
  const TRegExp::Result expected[] = {TRegExp::Result::kMatch, TRegExp::Result::kFailed,
                                      TRegExp::Result::kNoMatch, TRegExp::Result::kMatch};
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < std::size(patterns); ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << " pattern " << i);
      re.SetPattern(patterns[i]);
      EXPECT_EQ(re.Pattern(), patterns[i]);
      EXPECT_EQ(re.Test(u"xab"), expected[i]);
      // The kBadPattern failure is expected only for "(b". After each valid pattern LastFailure is
      // back to kNone, so an old failure does not linger.
      EXPECT_EQ(re.LastFailure(), expected[i] == TRegExp::Result::kFailed
                                      ? TRegExp::Failure::kBadPattern
                                      : TRegExp::Failure::kNone);
    }
  }
}

// Interned patterns behave exactly as patterns set by text, mixed in any order with them;
// an interned pattern used under other flags goes by its text.
TEST(TRegExpTest, InternedPatternsActAsTheirText) {
  // Intern returns a PatternId that the test compares with nullptr. The ids here are made while
  // IgnoreCase is off.
  TRegExp re;
  const TRegExp::PatternId a = re.Intern(u"a");
  const TRegExp::PatternId bad = re.Intern(u"(b");
  const TRegExp::PatternId upper = re.Intern(u"AB");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(bad, nullptr);
  // Two rounds mix interned ids with text patterns, to show that neither kind disturbs the other's
  // cached form.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    re.SetPattern(bad);
    EXPECT_EQ(re.Pattern(), u"(b");
    EXPECT_EQ(re.Test(u"xab"), TRegExp::Result::kFailed);
    EXPECT_EQ(re.LastFailure(), TRegExp::Failure::kBadPattern);
    re.SetPattern(u"c+");
    EXPECT_EQ(re.Test(u"xab"), TRegExp::Result::kNoMatch);
    re.SetPattern(a);
    EXPECT_EQ(re.Pattern(), u"a");
    std::u16string out;
    re.SetGlobal(true);
    ASSERT_TRUE(re.Replace(u"banana", u"o", &out));
    EXPECT_EQ(out, u"bonono");
    re.SetPattern(upper);
    EXPECT_EQ(re.Test(u"xab"), TRegExp::Result::kNoMatch);
    re.SetIgnoreCase(true);  // the id was made case-sensitive: the text decides now
    // Setting the same id again under IgnoreCase makes "AB" match "ab", as the text pattern would.
    re.SetPattern(upper);
    EXPECT_EQ(re.Test(u"xab"), TRegExp::Result::kMatch);
    re.SetIgnoreCase(false);
  }
}

// What SurelyValid admits compiles: the longest plain patterns of ASCII, kana, a letter with
// other cases and a lone surrogate, with and without IgnoreCase and whole pairs.
TEST(TRegExpTest, SurelyValidPatternsCompile) {
  // A high surrogate with no low half after it.
  const char16_t kLoneSurrogate = 0xD800;
  for (const char16_t c : {u'a', u'#', u'\u3042', u'\u00e9', kLoneSurrogate}) {
    // 8192 code units is the longest that SurelyValid accepts; one unit more is rejected below.
    const std::u16string longest(8192, c);
    ASSERT_TRUE(TRegExp::SurelyValid(longest));
    for (const bool whole_pairs : {false, true}) {
      for (const bool ignore_case : {false, true}) {
        TRegExp re(whole_pairs);
        re.SetIgnoreCase(ignore_case);
        re.SetPattern(longest);
        // Every flag combination must compile the pattern, as checked through the id that Intern
        // returns.
        EXPECT_TRUE(TRegExp::Valid(re.Intern(longest))) << re.ErrorText();
      }
    }
    EXPECT_FALSE(TRegExp::SurelyValid(longest + c));
  }
  EXPECT_TRUE(TRegExp::SurelyValid(u""));
  // Each special character after "ab" makes SurelyValid false, even where the result, such as
  // "ab.", would compile. So it admits only plain literal text.
  for (const char16_t special : std::u16string_view(u"\\^$.|?*+()[]{}")) {
    EXPECT_FALSE(TRegExp::SurelyValid(u"ab" + std::u16string(1, special)));
  }
}

// A bad pattern makes both Test and Replace fail with kBadPattern and leaves a non-empty
// ErrorText.
TEST(TRegExpTest, InvalidPatternFailsTestAndReplace) {
  TRegExp re;
  re.SetPattern(u"a(");
  EXPECT_EQ(re.Test(u"a("), TRegExp::Result::kFailed);
  EXPECT_EQ(re.LastFailure(), TRegExp::Failure::kBadPattern);
  EXPECT_FALSE(re.ErrorText().empty());
  std::u16string out;
  EXPECT_FALSE(re.Replace(u"a(", u"x", &out));
  EXPECT_EQ(re.LastFailure(), TRegExp::Failure::kBadPattern);
}

// Runaway backtracking ends in a failure, not a hang and not "no match".
TEST(TRegExpTest, CatastrophicBacktrackingFails) {
  // None of these subjects has a match. The pattern's nested or overlapping repeats make a full
  // search take too many steps.
  struct Case {
    const char* name;
    std::u16string pattern;
    std::u16string subject;
  };
  const Case cases[] = {
      {"nested plus, short", u"(a+)+b", std::u16string(40, u'a') + u"!b"},
      {"nested plus, 100,000 a", u"(a+)+b", std::u16string(100000, u'a') + u"!b"},
      {"overlapping alternatives", u"(a|aa)+c", std::u16string(60, u'a') + u"!c"},
      {"words and spaces", u"(\\w+\\s?)+$", std::u16string(2000, u'w') + u" x!"},
  };
  TRegExp re;
  re.SetGlobal(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    re.SetPattern(c.pattern);
    // The expected result is kFailed with kLimit: an unfinished search must not be reported as
    // kNoMatch.
    EXPECT_EQ(re.Test(c.subject), TRegExp::Result::kFailed);
    EXPECT_EQ(re.LastFailure(), TRegExp::Failure::kLimit) << re.ErrorText();
    std::u16string out;
    EXPECT_FALSE(re.Replace(c.subject, u"x", &out));
    EXPECT_EQ(re.LastFailure(), TRegExp::Failure::kLimit);
  }
}

// An ordinary pattern on a line of many megabytes stays within the limit: the greedy scans of
// (.*) run over the whole line and back.
TEST(TRegExpTest, OrdinaryPatternOnAVeryLongLine) {
  // 16 MiB of "v". The greedy (.*) scans run to the end of the line and back to the comma, about
  // twice the length in steps, so the limit must exceed 2 * length.
  const std::size_t length = 16 * 1024 * 1024;
  EXPECT_GT(TRegExp::MatchLimitFor(length), 2 * length);
  std::u16string line = u"key," + std::u16string(length, u'v');
  TRegExp re;
  re.SetGlobal(true);
  re.SetPattern(u"^(.*),(.*)$");
  ASSERT_EQ(re.Test(line), TRegExp::Result::kMatch) << re.ErrorText();
  std::u16string out;
  ASSERT_TRUE(re.Replace(line, u"$2=$1", &out)) << re.ErrorText();
  // "$2=$1" swaps the two parts around the comma and replaces the comma with "=", so the length
  // stays the same and the output ends in "=key".
  EXPECT_EQ(out.size(), line.size());
  EXPECT_EQ(out.substr(out.size() - 4), u"=key");
}
