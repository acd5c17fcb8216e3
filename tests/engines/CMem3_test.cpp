#include "engines/CMem3.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "PlainMode3.h"
#include "platform/Charset.h"
#include "platform/Cp932.h"
#include "regex/PatternPrefilter.h"
#include "regex/TRegExp.h"
#include "support/RandomRounds.h"

namespace {

// Entries with a blank as delimiter, as the settings' default has it.
class CMem3Test : public testing::Test {
 protected:
  // The harness's options with the settings' delimiter, comments and no deleting entries.
  static EngineOptions Mode3Options(EngineHarness& h) {
    h.options.dictionary.delimiter = ' ';
    h.options.dictionary.allow_delete = false;
    h.options.dictionary.comment = "//";
    h.progress.longer_than = 3;
    return h.Options();
  }

  bool Load(const std::string& dictionary) { return h_.Load(engine_, dictionary); }
  // Every line of the input to the engine, as the file pass does in mode 3 without comment
  // markers; the output's text in out_.
  bool Run(const std::string& input) {
    bool ok = false;
    out_ = h_.Output(engine_, input, &ok);
    return ok;
  }
  std::vector<std::uint32_t> Counts() { return EngineHarness::Counts(engine_); }

  static std::unique_ptr<TRegExp> GlobalRegExp() {
    auto reg_exp = std::make_unique<TRegExp>();
    reg_exp->SetGlobal(true);
    return reg_exp;
  }

  EngineHarness h_{3};
  CMem3 engine_{Mode3Options(h_), &h_.msg, &h_.progress, GlobalRegExp()};
  std::string out_;
};

TEST_F(CMem3Test, LongLinesShowEachEntryAndCanBeAborted) {
  ASSERT_TRUE(Load("a A\nb B\nc C\n"));

  // Line 1 is short: the engine only asks, saying its entries may each take long. Line 2
  // is long: every entry is shown, then the number of entries.
  ASSERT_TRUE(Run("abc\nabcd\n"));
  EXPECT_EQ(h_.progress.events,
            (std::vector<std::string>{"line 1 of 3 by slow entries", "line 2 of 3 by slow entries",
                                      "entry 0", "entry 1", "entry 2", "end 3"}));
  EXPECT_EQ(out_, "ABC\nABCd\n");
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{2, 2, 2}));

  // An abort before the second entry: the line is not written, the first entry's count
  // stays raised, no message.
  h_.progress.Clear();
  h_.progress.abort_at = 2;
  EXPECT_FALSE(Run("abcd\nabcd\n"));
  EXPECT_EQ(h_.progress.events, (std::vector<std::string>{"line 1 of 3 by slow entries", "entry 0",
                                                          "entry 1", "end 3"}));
  EXPECT_EQ(out_, "");
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{3, 2, 2}));
  EXPECT_TRUE(h_.ui.boxes.empty());
}

TEST_F(CMem3Test, FailureKeepsEarlierCountsAndWrittenLines) {
  ASSERT_TRUE(Load("a A\n[ X\n"));  // the bad pattern is not tried at load time
  h_.progress.longer_than = 100;
  EXPECT_FALSE(Run("b\na\nc\n"));
  EXPECT_EQ(out_, "");  // line 1 already meets the bad pattern
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(h_.ui.Texts(),
            (std::vector<std::string>{"[VBScript] Testでパターン [ が処理できません"}));

  // With the first entry first on a matching line, its count survives the failure.
  h_.ui.boxes.clear();
  EXPECT_FALSE(Run("a\n"));
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(h_.ui.boxes.size(), 1u);
}

TEST_F(CMem3Test, SeveralDictionariesKeepTheirEntriesApart) {
  StringSource one("one.txt", "// comment\na 1\nb 2\n");
  StringSource two("two.txt", "\x8A\xBF\x8E\x9A x\nc 3\n");  // 漢字
  ASSERT_EQ(engine_.LoadedEntries(), 0u);
  ASSERT_TRUE(engine_.LoadDictionary(one, 20, DictionaryRole::kFirstOfList));
  ASSERT_EQ(engine_.LoadedEntries(), 2u);
  ASSERT_TRUE(engine_.LoadDictionary(two, 12, DictionaryRole::kLaterOfList));
  ASSERT_TRUE(engine_.FinishDictionaries());

  ASSERT_TRUE(Run("a\nac\n\x8A\xBF\x8E\x9A\n"));
  EXPECT_EQ(out_, "1\n13\nx\n");
  // The count list sees the patterns and replacements in CP932 again.
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{2, 0, 1, 1}));
  const CountListEntry kanji = engine_.CountedEntry(2);
  EXPECT_EQ(kanji.Find, "\x8A\xBF\x8E\x9A");
  EXPECT_EQ(kanji.Replace, "x");
  EXPECT_TRUE(h_.ui.boxes.empty());
}

// The tokens the random entries and lines below are made of, per character set.
struct LiteralTokens {
  const char* name;
  const Charset& charset;
  std::vector<std::string> pattern;
  std::vector<std::string> line;
  std::vector<std::string> replace;
};

// Random dictionaries and inputs from the tokens of a set: the engine gives what every
// pattern run on every line gives (PlainMode3), output and counts. rounds dictionaries of
// min_entries to max_entries entries, each on up to max_lines lines; warmup, when given, is
// the engine's.
void CompareWithPlainLoop(const LiteralTokens& set, int rounds, int min_entries, int max_entries,
                          int max_lines, std::optional<std::uint64_t> warmup) {
  SCOPED_TRACE(set.name);
  std::mt19937 rng(31);
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto pick = [&](const std::vector<std::string>& tokens) {
    return tokens[static_cast<std::size_t>(upto(static_cast<int>(tokens.size()) - 1))];
  };
  for (int round = 0; round < rounds; ++round) {
    std::vector<TestEntry> entries;
    for (int i = min_entries + upto(max_entries - min_entries); i > 0; --i) {
      TestEntry e;
      for (int t = upto(2); t >= 0; --t) e.find += pick(set.pattern);
      for (int t = upto(2); t >= 0; --t) e.replace += pick(set.replace);
      entries.push_back(e);
    }
    std::string input;
    for (int l = upto(max_lines - 1); l >= 0; --l) {
      for (int t = upto(12); t > 0; --t) input += pick(set.line);
      input += "\n";
    }
    const bool ignore_case = upto(1) == 1;
    std::string dump = ignore_case ? "ignore case; entries:" : "entries:";
    for (const TestEntry& e : entries)
      dump += " [" + Visible(e.find) + " -> " + Visible(e.replace) + "]";
    SCOPED_TRACE(dump + "\ninput: " + Visible(input));

    EngineHarness h(3);
    h.options.charset = &set.charset;
    auto re = std::make_unique<TRegExp>(set.charset.HasSurrogatePairs());
    re->SetGlobal(true);
    re->SetIgnoreCase(ignore_case);
    CMem3 engine(h.Options(), &h.msg, &h.progress, std::move(re));
    if (warmup) engine.SetPrefilterWarmup(*warmup);
    ASSERT_TRUE(h.Load(engine, entries));
    bool ok = false;
    const std::string output = h.Output(engine, input, &ok);
    ASSERT_TRUE(ok);
    std::vector<PlainEntry3> plain;
    for (const TestEntry& e : entries) {
      plain.push_back({set.charset.ToUtf16(e.find), set.charset.ToUtf16(e.replace)});
    }
    const PlainMode3Result expected = PlainMode3(plain, input, ignore_case, set.charset);
    ASSERT_FALSE(expected.failed);
    ASSERT_EQ(Visible(expected.output), Visible(output));
    ASSERT_EQ(expected.counts, EngineHarness::Counts(engine));
  }
}

// Patterns with literals (kanji, kana, letters, digits, escapes) and without (classes,
// shorthands, groups, repeats), on lines that hold undefined bytes and lone lead bytes
// (CP932) or invalid bytes, overlong forms, lone continuation bytes, truncated sequences, a
// sequence that encodes a reserved point and 4-byte characters (UTF-8), with and without
// IgnoreCase.
const std::vector<LiteralTokens>& TokenSets() {
  static const std::vector<LiteralTokens> sets = {
      {"CP932",
       Charset::Cp932(),
       {"\x93\x8c", "\x8b\x9e", "\x82\xa0", "A", "a", "b", "1", "\\d", ".", "[ab]", "\\u6771", "b+",
        "(a|\x82\xa2)", "^", "\\x41", "[^a]", "\\s*", "[\x82\xa0-\x82\xf1]+", "\\w{2}"},
       {"\x93\x8c", "\x8b\x9e", "\x82\xa0", "\x82\xa2", "A", "a", "b", "B", "1", " ", "\x85\x41",
        "\x82"},
       {"\x93\x8c", "a", "B", "$&", "\x82\xa0", "1"}},
      {"UTF-8",
       Charset::Utf8(),
       {"\xE6\x9D\xB1",
        "\xE4\xBA\xAC",
        "\xE3\x81\x82",
        "A",
        "a",
        "b",
        "1",
        "\\d",
        ".",
        "[ab]",
        "\\u6771",
        "b+",
        "(a|\xE3\x81\x84)",
        "^",
        "\\x41",
        "\xF0\x9F\x98\x80",
        "\\uD83D",
        "\xEF\xBC\xA1",
        "\x80",
        "[^a]",
        "\\s*",
        "[\xE3\x81\x81-\xE3\x82\x93]+",
        "..",
        "[\\uD800-\\uDBFF]"},
       {"\xE6\x9D\xB1", "\xE4\xBA\xAC", "\xE3\x81\x82", "\xE3\x81\x84", "A", "a", "b", "B", "1",
        " ", "\xEF\xBD\x81", "\x80", "\xC0\xAF", "\xE3\x81", "\xF0\x9F\x98\x80", "\xEF\x9E\x80"},
       {"\xE6\x9D\xB1", "a", "B", "$&", "\xE3\x81\x82", "1", "\xF0\x9F\x98\x80", "$2$1"}},
      // Every literal two characters or more, so the literal scan runs by prefix with its
      // UTF-8 start filter; lines with cut and lone bytes right before the words.
      {"UTF-8, long literals",
       Charset::Utf8(),
       {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE5\xA4\xA7\xE9\x98\xAA", "\xE3\x81\x82\xE3\x81\x84",
        "\xF0\x9F\x98\x80\xE3\x81\x82", "\\d", ".", "[ab]"},
       {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE5\xA4\xA7\xE9\x98\xAA", "\xE3\x81\x82\xE3\x81\x84",
        "\xE6\x9D\xB1", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "a", "1", "\x80", "\xE3\x81",
        "\xC0\xAF", "\xE6"},
       {"\xE6\x9D\xB1", "a", "$&", ""}},
  };
  return sets;
}

// The engine skips the patterns whose literal a line lacks; in larger dictionaries it looks
// for the literals of the later entries in the bytes of a line a replacement changed.
TEST(CMem3LiteralTest, MatchesEveryPatternOnEveryLine) {
  for (const LiteralTokens& set : TokenSets()) {
    CompareWithPlainLoop(set, RandomRounds(), 1, 6, 6, std::nullopt);
    CompareWithPlainLoop(set, RandomRounds() / 5, 12, 30, 12, std::nullopt);
  }
}

// The patterns without a literal go through their scan from the first line (and again after
// replacements): fewer and larger dictionaries, since a scan is made only for several
// patterns, on more lines.
TEST(CMem3LiteralTest, PrefilterFromTheFirstLineChangesNothing) {
  if (!PatternPrefilter::Available()) GTEST_SKIP() << "no multi-pattern scanner in this build";
  for (const LiteralTokens& set : TokenSets()) CompareWithPlainLoop(set, 40, 12, 30, 40, 0);
}

}  // namespace
