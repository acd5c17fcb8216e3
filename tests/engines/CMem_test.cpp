#include "engines/CMem.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "PlainMode1.h"
#include "support/RandomRounds.h"

namespace {

using Entry = PlainMode1::Entry;

struct RunSetup {
  const Charset* charset = &Charset::Cp932();
  bool cutEmptyLine = false;
  bool errorsOn = true;
  bool longLines = false;
  std::size_t abortAt = 0;
  std::int32_t inBufKB = 4;
  std::int32_t outBufKB = 4;
  std::deque<int> answers;
};

struct Outcome {
  bool ok = false;
  std::string output;
  std::vector<FakeUi::Box> boxes;
  std::vector<std::uint32_t> counts;
  std::vector<std::string> events;
};

// The mode 1 engine and the plain rule over the same input, with the same settings.
class Mode1Run {
 public:
  explicit Mode1Run(const RunSetup& setup) : answers_(setup.answers) {
    h_.options.charset = setup.charset;
    h_.msg.Enabled = setup.errorsOn;
    h_.options.cut_empty_line = setup.cutEmptyLine;
    h_.in_buf_kb = setup.inBufKB;
    h_.out_buf_kb = setup.outBufKB;
    h_.progress.long_lines = setup.longLines;
    h_.progress.abort_at = setup.abortAt;
  }

  Outcome Engine(const std::vector<Entry>& entries, const std::string& input) {
    std::vector<TestEntry> dictionary;
    for (const Entry& e : entries) dictionary.push_back({e.find, e.replace});
    CMem engine(h_.Options(), &h_.msg, &h_.progress);
    EXPECT_TRUE(h_.Load(engine, dictionary));
    EXPECT_EQ(entries.size(), engine.WIndex->RecordCount);
    Outcome o = Pass(engine, input);
    o.counts = EngineHarness::Counts(engine);
    return o;
  }

  Outcome Plain(const std::vector<Entry>& entries, const std::string& input) {
    PlainMode1 engine(h_.Options(), &h_.msg, &h_.progress, entries);
    Outcome o = Pass(engine, input);
    o.counts = engine.counts;
    return o;
  }

  std::string OutPath() const { return "out.txt"; }

 private:
  template <class E>
  Outcome Pass(E& engine, const std::string& input) {
    h_.ui.answers = answers_;
    Outcome o;
    o.output = h_.Output(engine, input, &o.ok);
    o.boxes = h_.ui.boxes;
    o.events = h_.progress.events;
    h_.ui.boxes.clear();
    h_.progress.Clear();
    return o;
  }

  std::deque<int> answers_;
  EngineHarness h_;
};

Outcome RunEngine(const std::vector<Entry>& entries, const std::string& input,
                  const RunSetup& setup = RunSetup()) {
  return Mode1Run(setup).Engine(entries, input);
}

TEST(CMemTest, EntriesCascadeInOrderAndReplaceLeftToRightWithoutOverlap) {
  struct Row {
    const char* name;
    std::vector<Entry> entries;
    std::string input;
    std::string output;
    std::vector<std::uint32_t> counts;
  };
  const Row rows[] = {
      {"a->b then b->c", {{"a", "b"}, {"b", "c"}}, "ab\n", "cc\n", {1, 2}},
      {"b->c then a->b", {{"b", "c"}, {"a", "b"}}, "ab\n", "bc\n", {1, 1}},
      {"aa->x on aaa", {{"aa", "x"}}, "aaa\n", "xa\n", {1}},
      {"a->aa on aaa", {{"a", "aa"}}, "aaa\n", "aaaaaa\n", {3}},
      {"A->Z leaves the trail byte of 0x83 0x41",
       {{"A", "Z"}},
       "\x83\x41"
       "A\n",
       "\x83\x41Z\n",
       {1}},
      {"double-byte find text", {{"\x83\x41", "x"}}, "A\x83\x41\x83\x41\n", "Axx\n", {2}},
      {"counts add up over lines", {{"a", "b"}}, "a\naa\n", "b\nbb\n", {3}},
      {"deleting the whole line leaves an empty line", {{"ab", ""}}, "abab\nx\n", "\nx\n", {2}},
      {"unterminated last line stays unterminated", {{"a", "b"}}, "x\na", "x\nb", {1}},
      {"unterminated last line deleted to nothing", {{"a", ""}}, "x\naa", "x\n", {2}},
      {"line ending in a lone lead byte", {{"a", "b"}}, "a\x83\n", "b\x83\n", {1}},
      {"lone lead byte pairs with the next byte",
       {{"a", "b"}},
       "\x83"
       "aa\n",
       "\x83"
       "ab\n",
       {1}},
      {"inserted text is not searched again", {{"ab", "aab"}}, "abab\n", "aabaab\n", {2}},
      {"later entry sees inserted text", {{"a", "ab"}, {"bb", "c"}}, "aba\n", "acab\n", {2, 1}},
      {"empty line is the pass's", {{"a", "b"}}, "\na\n", "\nb\n", {1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome o = RunEngine(row.entries, row.input);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(row.output, o.output);
    EXPECT_EQ(row.counts, o.counts);
    EXPECT_TRUE(o.boxes.empty());
  }
}

TEST(CMemTest, CutEmptyLineDropsLinesThatBecameEmpty) {
  RunSetup setup;
  setup.cutEmptyLine = true;
  const Outcome o = RunEngine({{"ab", ""}}, "ab\nx\nabab\n\ny\n", setup);
  EXPECT_EQ("x\ny\n", o.output);
  EXPECT_EQ((std::vector<std::uint32_t>{3}), o.counts);
}

TEST(CMemTest, LongLineShowsOnlyTheEntriesItTriesAndTheAbortStopsBeforeWriting) {
  RunSetup setup;
  setup.longLines = true;
  const std::vector<Entry> entries = {{"x", "y"}, {"a", "b"}, {"q", "r"}, {"b", "c"}};
  Outcome o = RunEngine(entries, "aa\n", setup);
  EXPECT_EQ((std::vector<std::string>{"line 1 of 4", "entry 1", "entry 3", "end 4"}), o.events);
  EXPECT_EQ("cc\n", o.output);

  setup.abortAt = 2;
  o = RunEngine(entries, "a\naa\n", setup);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ((std::vector<std::string>{"line 1 of 4", "entry 1", "entry 3"}), o.events);
  EXPECT_EQ("", o.output);  // the line is not written
  EXPECT_TRUE(o.boxes.empty());
}

TEST(CMemTest, GrowthQuestionWhenTheLineOutgrowsWork) {
  // Work starts at 1024 bytes: 1000 letters a tripled by a->aaa outgrow it twice.
  const std::string line(1000, 'a');
  struct Row {
    const char* name;
    bool errorsOn;
    std::deque<int> answers;
    bool ok;
    std::size_t questions;
  };
  const Row rows[] = {
      {"yes twice: the line goes through whole", true, {kAnswerYes, kAnswerYes}, true, 2},
      {"no ends the pass", true, {kAnswerNo}, false, 1},
      {"messages off: no question, the pass ends", false, {kAnswerYes}, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunSetup setup;
    setup.outBufKB = 1;
    setup.errorsOn = row.errorsOn;
    setup.answers = row.answers;
    Mode1Run run(setup);
    const Outcome o = run.Engine({{"a", "aaa"}}, "x\n" + line + "\n");
    EXPECT_EQ(row.ok, o.ok);
    ASSERT_EQ(row.questions, o.boxes.size());
    for (const FakeUi::Box& box : o.boxes) {
      EXPECT_TRUE(box.question);
      EXPECT_EQ(MsgKind::Warning, box.kind);
    }
    if (row.questions > 0) {
      EXPECT_EQ("【変換中】" + run.OutPath() +
                    " の\n2行目の長さが現在のバッファの大きさ(1K)を超えました\n"
                    "もう1Kバッファを増やして処理を続けますか？\n"
                    "「いいえ」を選択するとここで処理を中止します",
                o.boxes[0].text);
    }
    if (row.ok) {
      EXPECT_EQ("x\n" + std::string(3000, 'a') + "\n", o.output);
      EXPECT_EQ((std::vector<std::uint32_t>{1000}), o.counts);
    } else {
      EXPECT_EQ("x\n", o.output);
    }
    const Outcome plain = run.Plain({{"a", "aaa"}}, "x\n" + line + "\n");
    ASSERT_EQ(plain.boxes.size(), o.boxes.size());
    for (std::size_t i = 0; i < o.boxes.size(); ++i) {
      EXPECT_EQ(plain.boxes[i].text, o.boxes[i].text);
    }
    EXPECT_EQ(plain.counts, o.counts);
  }
}

TEST(CMemTest, YesGrowsWorkEvenWhenTheOutputBufferIsSmallerThanTheLine) {
  // INBUF 4, OUTBUF 1: a line of 3000 bytes makes the pass grow Work to 4024 bytes while
  // the output buffer stays at 1024; growing Work to the output's size plus a step would
  // cut the line, so Work grows by a step from its own size.
  RunSetup setup;
  setup.outBufKB = 1;
  setup.answers = {kAnswerYes};
  const std::string line = std::string(1100, 'a') + std::string(1900, 'x');
  const Outcome o = RunEngine({{"a", "aa"}}, line + "\n", setup);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(1u, o.boxes.size());
  EXPECT_EQ(std::string(2200, 'a') + std::string(1900, 'x') + "\n", o.output);
}

TEST(CMemTest, WorkGrowsWithTheLineAndWithTheInputBuffer) {
  // Work starts at OUTBUF (1K). A line of 1024 bytes gets a Work of line + OUTBUF; a line
  // that grows the input buffer (to 2K here) gets a Work of that buffer + OUTBUF. The
  // replacement a->aa then needs no question as long as the line stays below Work.
  EngineHarness h;
  h.out_buf_kb = 1;
  h.in_buf_kb = 1;
  CMem engine(h.Options(), &h.msg, nullptr);
  ASSERT_TRUE(h.Load(engine, {{"a", "b"}}));
  EXPECT_EQ(1024u, engine.WorkBlockSize());
  StringSink out("out.txt", 1024);
  ASSERT_TRUE(h.Run(engine, std::string(1024, 'a') + "\n", out));
  EXPECT_EQ(std::string(1024, 'b') + "\n", out.text);
  EXPECT_EQ(3072u, engine.WorkBlockSize());  // the input buffer grew to 2K for the line
  EXPECT_TRUE(h.ui.boxes.empty());
}

TEST(CMemTest, IndexIsShrunkToItsEntriesAfterLoading) {
  EngineHarness h;
  h.options.dictionary.entries = 1;
  CMem engine(h.Options(), &h.msg, nullptr);
  ASSERT_TRUE(h.Load(engine, "a@b\n\x88\x9f@c\nd@e\n"));
  EXPECT_EQ(3u, engine.WIndex->RecordCount);
  EXPECT_EQ(3 * sizeof(Entry1), engine.WIndex->BlockSize);
  const Entry1& second = engine.WIndex->Entries()[1];
  EXPECT_EQ(1, second.IsDoubleByte);
  EXPECT_EQ(0x88, second.KeyHigh);
  EXPECT_EQ(0x9f, second.KeyLow);
  const Entry1& first = engine.WIndex->Entries()[0];
  EXPECT_EQ(0, first.IsDoubleByte);
  EXPECT_EQ(0, first.KeyHigh);
  EXPECT_EQ('a', first.KeyLow);
}

// What a random comparison varies.
struct RandomShape {
  int ends_inside_percent;  // replacements that end inside a character
  int counter_percent;      // runs whose lines all show the entry counter
  int long_line_percent;    // lines of long_tokens tokens and more
  int long_tokens;
  // Find texts are at least this long, and lines hold them often (0: neither).
  std::size_t min_find_bytes = 0;
};

// The alphabets of the random comparisons in one character set. x occurs in lines only
// where a replacement put it; blanks and the character of no_find occur in no find text:
// long lines are cut into pieces after them. A replacement that ends inside a character
// gets ends_inside appended.
struct Alphabet {
  std::vector<std::string> line_tokens;
  std::vector<std::string> find_tokens;
  std::vector<std::string> replace_tokens;
  std::string ends_inside;
  // UTF-8: valid tokens, for rounds whose lines and replacements are valid throughout (the
  // cascade takes those); empty in CP932.
  std::vector<std::string> whole_tokens;
};

// CP932: double-byte characters have trail bytes that equal letters, the delimiter or lead
// bytes; a replacement that ends with a lead byte pairs it with the byte after it.
// UTF-8: valid sequences of two to four bytes, lone leading and continuation bytes,
// truncated sequences, an overlong form and a surrogate (each of those bytes alone), and
// replacements that begin with continuation bytes or end in a truncated sequence, which
// join with the bytes around them.
const Alphabet& AlphabetOf(const Charset& charset) {
  static const Alphabet cp932 = {
      {"a", "b", "A", "@", " ", "\x83", "\x41", "\x61", "\x83\x41", "\x83\x61", "\x83\x83",
       "\xe0\x40", "\x81", "aa", "ab", "\x82\xa0"},
      {"a", "b", "A", "@", "\x83\x41", "\x83\x61", "\x83\x83", "\xe0\x40", "\x83@", "x", "xa"},
      {"a", "b", "A", "x", "\x83\x41", "\x83\x83", "\x83", "aa", "aaa"},
      "\x83"};
  static const Alphabet utf8 = {
      {"a", "b", "A", " ", "\xE3", "\x81", "\x82", "\xE3\x81\x82", "\xE3\x81\x81", "\xE3\x81",
       "\xC3\xA9", "\xF0\x9F\x98\x80", "\xF0\x9F", "\xC0\x80", "\xED\xA0\x80", "\xEF\x9E\x80", "aa",
       "\xE3\x80\x80"},
      {"a", "b", "A", "\xE3\x81\x82", "\xE3\x81\x81", "\xE3\x81", "\xE3", "\x81", "\x82",
       "\xF0\x9F\x98\x80", "\xC3\xA9", "\x80", "x", "xa"},
      {"a", "b", "x", "\xE3\x81\x82", "\xE3\x81", "\x81", "\x82", "\x98\x80", "\xC3\xA9",
       "\xF0\x9F\x98\x80", "aa", "aaa"},
      "\xE3\x81",
      {"a", "b", "x", " ", "\xE3\x81\x82", "\xE3\x81\x81", "\xC3\xA9", "\xF0\x9F\x98\x80",
       "\xE3\x80\x80", "aa"}};
  return &charset == &Charset::Utf8() ? utf8 : cp932;
}

// Random dictionaries and lines against the plain rule. The alphabets are small so that
// entries meet often; some replacements end inside a character, which shifts the
// character boundaries of the rest of the line.
void CompareWithThePlainRule(const Charset& charset, const RandomShape& shape, std::uint32_t seed) {
  const Alphabet& alphabet = AlphabetOf(charset);
  const std::vector<std::string>& find_tokens = alphabet.find_tokens;
  std::mt19937 rng(seed);
  auto pick = [&](const std::vector<std::string>& tokens) {
    return tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(rng)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(rng) < percent;
  };
  auto upto = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };

  for (int round = 0; round < RandomRounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool whole = !alphabet.whole_tokens.empty() && chance(50);
    const std::vector<std::string>& line_tokens =
        whole ? alphabet.whole_tokens : alphabet.line_tokens;
    const std::vector<std::string>& replace_tokens =
        whole ? alphabet.whole_tokens : alphabet.replace_tokens;
    std::vector<Entry> entries;
    const int entry_count = 1 + upto(6);
    for (int i = 0; i < entry_count; ++i) {
      Entry e;
      for (int t = 1 + upto(2); t > 0; --t) e.find += pick(find_tokens);
      while (e.find.size() < shape.min_find_bytes) e.find += pick(find_tokens);
      for (int t = upto(3); t > 0; --t) e.replace += pick(replace_tokens);
      if (!whole && chance(shape.ends_inside_percent)) e.replace += alphabet.ends_inside;
      entries.push_back(e);
    }
    std::string input;
    const int lines = 1 + upto(8);
    for (int l = 0; l < lines; ++l) {
      const int tokens =
          chance(shape.long_line_percent) ? shape.long_tokens + upto(shape.long_tokens) : upto(25);
      for (int t = 0; t < tokens; ++t) {
        if (shape.min_find_bytes > 0 && chance(30)) {
          input += entries[static_cast<std::size_t>(upto(entry_count - 1))].find;
        } else {
          input += pick(line_tokens);
        }
      }
      if (l + 1 < lines || chance(70)) input += "\n";
    }
    RunSetup setup;
    setup.charset = &charset;
    setup.cutEmptyLine = chance(30);
    setup.errorsOn = chance(85);
    setup.longLines = chance(shape.counter_percent);
    setup.abortAt = chance(5) ? 1 + upto(5) : 0;
    setup.inBufKB = 1 + upto(1);
    setup.outBufKB = 1 + upto(1);
    for (int a = 0; a < 8; ++a) setup.answers.push_back(chance(75) ? kAnswerYes : kAnswerNo);

    Mode1Run run(setup);
    const Outcome fast = run.Engine(entries, input);
    const Outcome plain = run.Plain(entries, input);
    std::string dump = "entries:";
    for (const Entry& e : entries)
      dump += " [" + Visible(e.find) + " -> " + Visible(e.replace) + "]";
    dump += "\ninput: " + Visible(input);
    dump += "\nboxes fast:";
    for (auto& b : fast.boxes) dump += " {" + b.text + "}";
    dump += "\nboxes plain:";
    for (auto& b : plain.boxes) dump += " {" + b.text + "}";
    SCOPED_TRACE(dump);
    ASSERT_EQ(plain.ok, fast.ok);
    ASSERT_EQ(plain.output, fast.output);
    ASSERT_EQ(plain.counts, fast.counts);
    ASSERT_EQ(plain.events, fast.events);
    ASSERT_EQ(plain.boxes.size(), fast.boxes.size());
    for (std::size_t i = 0; i < plain.boxes.size(); ++i) {
      ASSERT_EQ(plain.boxes[i].text, fast.boxes[i].text);
      ASSERT_EQ(plain.boxes[i].question, fast.boxes[i].question);
    }
  }
}

class CMemRandomTest : public ::testing::TestWithParam<const Charset*> {
 protected:
  static const Charset& CharsetOf(const Charset* charset) { return *charset; }
};

// Both ways of the engine: the character walk (entry counter shown, or a replacement that
// ends inside a character) and the cascade; some lines are long enough (256 bytes) to be
// searched by their rarest byte.
TEST_P(CMemRandomTest, MatchesThePlainRuleOnRandomDictionariesAndLines) {
  CompareWithThePlainRule(CharsetOf(GetParam()), {10, 30, 8, 250}, 20240531);
}

// The cascade alone, on lines long enough to be cut into pieces (and to outgrow Work of 1
// or 2 KB, which makes the line go through again in one piece when the question comes).
// In UTF-8 a line with bytes that are part of no character takes the character walk.
TEST_P(CMemRandomTest, CascadeMatchesThePlainRuleOnLongLinesCutIntoPieces) {
  CompareWithThePlainRule(CharsetOf(GetParam()), {0, 0, 30, 700}, 20240611);
}

// Find texts of four bytes and more, searched by their first four bytes, in lines that
// hold them often: hits next to hits, inserted texts that complete other entries' texts,
// and texts whose first four bytes begin on a trail byte (in UTF-8: inside a character).
TEST_P(CMemRandomTest, CascadeMatchesThePlainRuleWithLongFindTexts) {
  CompareWithThePlainRule(CharsetOf(GetParam()), {0, 0, 10, 400, 4}, 20240707);
}

// The entry counter over the cascade: the entries shown (those whose first character the
// line holds when their turn comes, as earlier entries add and remove it), and the abort
// at one of them, on lines cut into pieces and on lines that go through whole.
TEST_P(CMemRandomTest, CounterOverTheCascadeMatchesThePlainRule) {
  CompareWithThePlainRule(CharsetOf(GetParam()), {0, 70, 30, 700}, 20261216);
  CompareWithThePlainRule(CharsetOf(GetParam()), {0, 70, 10, 400, 4}, 20261217);
}

INSTANTIATE_TEST_SUITE_P(Charsets, CMemRandomTest, ::testing::ValuesIn(Charset::All()),
                         CharsetName);

}  // namespace
