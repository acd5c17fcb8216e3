#include "engines/CMem3.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "regex/TRegExp.h"

namespace {

// Entries with a blank as delimiter, as the settings' default has it.
class CMem3Test : public testing::Test {
 protected:
  CMem3Test() {
    h_.ini.DictDelimiter = ' ';
    h_.ini.DictAllowDelete = false;
    h_.ini.NoDictComment = false;
    h_.progress.longer_than = 3;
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
  CMem3 engine_{h_.ini, &h_.msg, &h_.progress, GlobalRegExp()};
  std::string out_;
};

TEST_F(CMem3Test, LongLinesShowEachEntryAndCanBeAborted) {
  ASSERT_TRUE(Load("a A\nb B\nc C\n"));

  // Line 1 is short: the engine only asks. Line 2 is long: every entry is shown, then
  // the number of entries.
  ASSERT_TRUE(Run("abc\nabcd\n"));
  EXPECT_EQ(h_.progress.events, (std::vector<std::string>{"line 1 of 3", "line 2 of 3", "entry 0",
                                                          "entry 1", "entry 2", "end 3"}));
  EXPECT_EQ(out_, "ABC\nABCd\n");
  EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{2, 2, 2}));

  // An abort before the second entry: the line is not written, the first entry's count
  // stays raised, no message.
  h_.progress.Clear();
  h_.progress.abort_at = 2;
  EXPECT_FALSE(Run("abcd\nabcd\n"));
  EXPECT_EQ(h_.progress.events,
            (std::vector<std::string>{"line 1 of 3", "entry 0", "entry 1", "end 3"}));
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

}  // namespace
