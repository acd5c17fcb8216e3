// The engine interface as the run uses it: the factory's choice by MODE, and the three
// engines agreeing where their rules coincide.
#include "engines/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"
#include "engines/CMem.h"
#include "engines/CMem2.h"
#include "engines/CMem3.h"

namespace {

TEST(EngineTest, FactoryChoosesByMode) {
  struct Row {
    int mode;
    const char* engine;
  };
  const Row rows[] = {{1, "CMem"}, {2, "CMem2"}, {3, "CMem3"}, {0, "CMem"}, {4, "CMem"}};
  for (const Row& row : rows) {
    SCOPED_TRACE("MODE " + std::to_string(row.mode));
    EngineHarness h(row.mode);
    std::unique_ptr<Engine> engine = h.Make();
    ASSERT_NE(nullptr, engine);
    const char* made = dynamic_cast<CMem2*>(engine.get())   ? "CMem2"
                       : dynamic_cast<CMem3*>(engine.get()) ? "CMem3"
                       : dynamic_cast<CMem*>(engine.get())  ? "CMem"
                                                            : "none";
    EXPECT_STREQ(row.engine, made);
  }
}

TEST(EngineTest, ModeThreeReplacesEveryMatchAndFollowsIgnoreCase) {
  for (const bool ignore_case : {false, true}) {
    SCOPED_TRACE(ignore_case ? "IGNORECASE on" : "IGNORECASE off");
    EngineHarness h(3);
    h.ini.IgnoreCase = ignore_case;
    std::unique_ptr<Engine> engine = h.Make();
    ASSERT_TRUE(h.Load(*engine, {{"ab", "X"}}));
    EXPECT_EQ(ignore_case ? "X X X\n" : "X AB X\n", h.Output(*engine, "ab AB ab\n"));
  }
}

// Entries that never overlap one another or their own replacements, with texts that mean
// themselves as regular expressions: every mode gives the same output. Modes 1 and 2 count
// replacements, mode 3 the lines an entry replaced in.
TEST(EngineTest, ThreeEnginesAgreeWhereTheirRulesCoincide) {
  struct Row {
    const char* name;
    std::vector<TestEntry> entries;
    bool cutEmptyLine;
    std::string input;
    std::string output;
    std::vector<std::uint32_t> replacements;  // modes 1 and 2
    std::vector<std::uint32_t> lines;         // mode 3
  };
  const Row rows[] = {
      {"words",
       {{"cat", "dog"}, {"red", "blue"}},
       false,
       "a red cat\nno\nred red\n",
       "a blue dog\nno\nblue blue\n",
       {1, 3},
       {1, 2}},
      {"double-byte characters",
       {{"\x88\x9f", "A"}, {"x", "\x83\x41"}},  // 亜 -> A, x -> ア
       false,
       "\x88\x9fx\x88\x9f\n",
       "A\x83\x41"
       "A\n",
       {2, 1},
       {1, 1}},
      {"a trail byte equal to a find text is no match",
       {{"A", "Z"}},
       false,
       "\x83\x41 A\n",
       "\x83\x41 Z\n",
       {1},
       {1}},
      {"deleting entry", {{"xx", ""}}, false, "axxbxx\n", "ab\n", {2}, {1}},
      {"empty lines stay", {{"q", "r"}}, false, "\nq\n\n", "\nr\n\n", {1}, {1}},
      {"CUT_EMPTYLINE drops lines that are or became empty",
       {{"gone", ""}},
       true,
       "gone\nkeep\n\ngonegone\n",
       "keep\n",
       {3},
       {2}},
      {"the unterminated last line stays so",
       {{"red", "blue"}},
       false,
       "x\nred",
       "x\nblue",
       {1},
       {1}},
      {"no entry matches", {{"zzz", "y"}}, false, "abc\n", "abc\n", {0}, {0}},
  };
  for (const Row& row : rows) {
    for (const int mode : {1, 2, 3}) {
      SCOPED_TRACE(std::string(row.name) + ", MODE " + std::to_string(mode));
      EngineHarness h(mode);
      h.ini.CutEmptyLine = row.cutEmptyLine;
      std::unique_ptr<Engine> engine = h.Make();
      ASSERT_TRUE(h.Load(*engine, row.entries));
      bool ok = false;
      EXPECT_EQ(Visible(row.output), Visible(h.Output(*engine, row.input, &ok)));
      EXPECT_TRUE(ok);
      EXPECT_EQ(mode == 3 ? row.lines : row.replacements, EngineHarness::Counts(*engine));
      EXPECT_TRUE(h.ui.boxes.empty());
    }
  }
}

TEST(EngineTest, EveryModeNamesTheDictionaryLineItCannotRead) {
  for (const int mode : {1, 2, 3}) {
    SCOPED_TRACE("MODE " + std::to_string(mode));
    EngineHarness h(mode);
    std::unique_ptr<Engine> engine = h.Make();
    EXPECT_FALSE(h.Load(*engine, "a@b\nno delimiter\n", "words.txt"));
    EXPECT_EQ(std::vector<std::string>{"words.txtの2行目にエラーがあります"}, h.ui.Texts());
  }
}

TEST(EngineTest, WithoutAnyDictionaryTheLinesPassUnchanged) {
  for (const int mode : {1, 2, 3}) {
    SCOPED_TRACE("MODE " + std::to_string(mode));
    EngineHarness h(mode);
    std::unique_ptr<Engine> engine = h.Make();
    ASSERT_TRUE(engine->FinishDictionaries());
    EXPECT_EQ(0u, engine->CountedEntries());
    EXPECT_EQ("abc\n\nd", h.Output(*engine, "abc\n\nd"));
    EXPECT_TRUE(h.ui.boxes.empty());
  }
}

}  // namespace
