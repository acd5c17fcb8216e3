// The engine interface as the run uses it: the factory's choice by MODE, and the three
// engines agreeing where their rules coincide.
#include "engines/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "engines/CMem.h"
#include "engines/CMem2.h"
#include "engines/CMem3.h"
#include "platform/Charset.h"
#include "support/RandomRounds.h"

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
    h.options.ignore_case = ignore_case;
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
      h.options.cut_empty_line = row.cutEmptyLine;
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

// The characters the random dictionaries and lines below are made of, per character set.
struct RandomChars {
  const char* name;
  const Charset& charset;
  std::vector<std::string> find;      // find texts are made of these
  std::vector<std::string> replace;   // replacements of these
  std::vector<std::string> other;     // lines hold these and find characters
  std::vector<std::string> line_end;  // one of these ends a line (when there are several)
  bool deletes;                       // some entries replace with nothing
};

std::vector<RandomChars> RandomCharSets() {
  return {
      {"CP932",
       Charset::Cp932(),
       {"a", "b", "c", "d", "A", "\x88\x9f", "\x82\xa0"},
       {"X", "Y", "", "\x83\x41", "\x83\x62", "9"},
       {" ", "z", "\x83\x41", "\x83\x61", "\x81\x40"},
       {""},
       true},
      // 0x80 is a find character of its own, the last byte of U+1F600 and of EF 9E 80 (which
      // encodes a reserved point and so is three bytes of their own). Bytes that could begin
      // a sequence stand only at the ends of lines, and no entry deletes, so that no
      // replacement can join bytes into a character or find texts into a match that mode 1's
      // later passes would see and mode 2's single pass would not.
      {"UTF-8",
       Charset::Utf8(),
       {"a", "b", "c", "A", "\xE4\xBA\x9C", "\xE3\x81\x82", "\x80", "\xF0\x9F\x98\x80"},
       {"X", "Y", "\xE3\x82\xA2", "\xF0\xA0\xAE\xB7", "9"},
       {" ", "z", "\xE3\x82\xA2", "\xE3\x82\xA1", "\xC0\xAF", "\xBF", "\xFF", "\xEF\x9E\x80",
        "\xF0\x9F\x98\x81"},
       {"", "\xE3\x81", "\xF0\x9F\x98", "\xED\xA0"},
       false},
  };
}

// Random dictionaries whose find texts share no character with one another or with any
// replacement, on random lines, in both character sets: the three engines give the same
// output, and modes 1 and 2 the same counts. The characters include ones whose later bytes
// are a find character (a CP932 trail byte, the last byte of a UTF-8 sequence) and, in
// UTF-8, invalid bytes, overlong forms, lone continuation bytes, truncated sequences and
// 4-byte characters, so every engine must keep to character boundaries.
TEST(EngineTest, ThreeEnginesAgreeOnRandomDisjointDictionaries) {
  for (const RandomChars& set : RandomCharSets()) {
    SCOPED_TRACE(set.name);
    std::mt19937 rng(1234);
    auto upto = [&](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    auto pick = [&](const std::vector<std::string>& chars) {
      return chars[upto(chars.size() - 1)];
    };
    for (int round = 0; round < RandomRounds(); ++round) {
      // Each entry takes find characters no other entry uses. Where entries may delete,
      // every find text is one character: text cut out could otherwise bring the
      // characters of a longer find text together, which mode 1's later passes would see
      // and mode 2's single pass would not.
      const bool deletes = set.deletes && upto(1) == 0;
      std::vector<std::string> free_chars = set.find;
      std::shuffle(free_chars.begin(), free_chars.end(), rng);
      std::vector<TestEntry> entries;
      while (!free_chars.empty() && entries.size() < 4) {
        TestEntry e;
        for (std::size_t n = deletes ? 1 : 1 + upto(1); n > 0 && !free_chars.empty(); --n) {
          e.find += free_chars.back();
          free_chars.pop_back();
        }
        for (std::size_t n = upto(2); n > 0; --n) e.replace += pick(set.replace);
        if (e.replace.empty() && !deletes) e.replace = set.replace.front();
        entries.push_back(e);
      }
      std::string input;
      for (std::size_t lines = 1 + upto(3); lines > 0; --lines) {
        for (std::size_t n = upto(12); n > 0; --n) {
          if (upto(2) == 0) {
            input += entries[upto(entries.size() - 1)].find;
          } else {
            input += upto(1) == 0 ? pick(set.find) : pick(set.other);
          }
        }
        if (set.line_end.size() > 1) input += pick(set.line_end);
        input += "\n";
      }
      std::string dump = "input: " + Visible(input) + "\nentries:";
      for (const TestEntry& e : entries)
        dump += " [" + Visible(e.find) + " -> " + Visible(e.replace) + "]";
      SCOPED_TRACE(dump);

      std::vector<std::string> outputs;
      std::vector<std::vector<std::uint32_t>> counts;
      for (const int mode : {1, 2, 3}) {
        EngineHarness h(mode);
        h.options.charset = &set.charset;
        std::unique_ptr<Engine> engine = h.Make();
        ASSERT_TRUE(h.Load(*engine, entries));
        bool ok = false;
        outputs.push_back(h.Output(*engine, input, &ok));
        ASSERT_TRUE(ok) << "MODE " << mode;
        ASSERT_TRUE(h.ui.boxes.empty()) << "MODE " << mode;
        counts.push_back(EngineHarness::Counts(*engine));
      }
      ASSERT_EQ(Visible(outputs[0]), Visible(outputs[1]));
      ASSERT_EQ(Visible(outputs[0]), Visible(outputs[2]));
      ASSERT_EQ(counts[0], counts[1]);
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
