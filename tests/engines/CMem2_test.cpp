#include "engines/CMem2.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "PlainMode2.h"
#include "support/RandomRounds.h"

namespace {

bool EndsWithBackslash(const std::string& text, const Charset& charset) {
  const char* p = text.data();
  const char* end = p + text.size();
  std::size_t last = 0;
  while (p < end) {
    last = charset.CharLength(p, end);
    p += last;
  }
  return last == 1 && end[-1] == '\\';
}

// One mode 2 engine, driven the way the file pass drives it.
class Mode2Harness : public EngineHarness {
 public:
  Mode2Harness() : EngineHarness(2) {}

  bool Load(const std::vector<PlainEntry>& entries) {
    std::vector<TestEntry> dictionary;
    for (const PlainEntry& e : entries) dictionary.push_back({e.find, e.replace});
    engine = std::make_unique<CMem2>(Options(), &msg, &progress);
    return EngineHarness::Load(*engine, dictionary);
  }

  /// Replaces every line of input; false when a line failed (the pass would end there).
  bool Run(const std::string& input) {
    bool ok = false;
    output = Output(*engine, input, &ok);
    return ok;
  }

  std::vector<std::uint32_t> Counts() const { return EngineHarness::Counts(*engine); }

  std::unique_ptr<CMem2> engine;
  std::string output;
};

// What the plain walk gives for a whole input, emulating the file pass as Run does.
struct PlainRun {
  std::string output;
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> positions;
  bool failed = false;
  std::int32_t failedLine = 0;
};

PlainRun RunPlain(const std::vector<PlainEntry>& entries, const std::string& input,
                  bool cut_empty_line, const Charset& charset = Charset::Cp932()) {
  PlainRun run;
  run.counts.assign(entries.size(), 0);
  std::size_t start = 0;
  std::int32_t number = 0;
  while (start < input.size()) {
    std::size_t lf = input.find('\n', start);
    const bool terminated = lf != std::string::npos;
    if (!terminated) lf = input.size();
    const std::string_view line(input.data() + start, lf - start);
    ++number;
    start = lf + 1;
    if (line.empty()) {
      if (!cut_empty_line) run.output += '\n';
      continue;
    }
    const PlainLineResult r = PlainMode2Line(entries, line, run.counts, charset);
    run.positions.insert(run.positions.end(), r.positions.begin(), r.positions.end());
    if (r.failed) {
      run.failed = true;
      run.failedLine = number;
      return run;  // the unfinished line never reaches the file
    }
    run.output += r.text;
    if (terminated && (r.written || !cut_empty_line)) run.output += '\n';
  }
  return run;
}

TEST(CMem2Test, Lines) {
  struct Row {
    const char* name;
    std::vector<PlainEntry> entries;
    bool cutEmptyLine;
    std::string input;
    std::string output;
  };
  const Row rows[] = {
      {"a single-byte entry never matches a trail byte",
       {{"A", "Z"}},
       false,
       "\x83\x41"
       "A\n",
       "\x83\x41"
       "Z\n"},
      {"a line of deleted text stays as an empty line", {{"abc", ""}}, false, "abc\nx\n", "\nx\n"},
      {"CUT_EMPTYLINE drops it with its line end", {{"abc", ""}}, true, "abc\nx\n", "x\n"},
      {"CUT_EMPTYLINE keeps a line that had something written", {{"b", ""}}, true, "ab\n", "a\n"},
      {"the last line keeps having no line end", {{"ab", "X"}}, false, "ab\nab", "X\nX"},
      {"an unterminated last line that became empty", {{"ab", ""}}, true, "c\nab", "c\n"},
      {"an escaped delimiter in the find text",
       {{"a@b", "1"}, {"@", "2"}},
       false,
       "a@b@\n",
       "12\n"},
      {"a trail byte equal to the delimiter or a backslash",
       {{"\x83\x40", "x"},
        {"\x95\x5C"
         "n",
         "y"}},
       false,
       "\x83\x40\x95\x5C"
       "n\n",
       "xy\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mode2Harness h;
    h.options.cut_empty_line = row.cutEmptyLine;
    ASSERT_TRUE(h.Load(row.entries));
    EXPECT_TRUE(h.Run(row.input));
    EXPECT_EQ(h.output, row.output);
    EXPECT_TRUE(h.ui.boxes.empty());
  }
}

TEST(CMem2Test, LineEndingInsideADoubleByteCharacterFails) {
  Mode2Harness h;
  ASSERT_TRUE(h.Load({{"ab", "X"}}));
  EXPECT_FALSE(h.Run("ab\nab\x83\nab\n"));
  // The failing line was not completed, so only the first line reached the file.
  EXPECT_EQ(h.output, "X\n");
  ASSERT_EQ(h.ui.boxes.size(), 1u);
  EXPECT_EQ(h.ui.boxes[0].kind, MsgKind::Error);
  EXPECT_EQ(h.ui.boxes[0].text, "in.txtの2行目にエラーがあります");
  EXPECT_EQ(h.Counts(), std::vector<std::uint32_t>{2});
}

TEST(CMem2Test, CountsOnlyWithCountList) {
  Mode2Harness h;
  h.options.count_list = false;
  ASSERT_TRUE(h.Load({{"a", "b"}}));
  EXPECT_EQ(h.engine->CountIndex, nullptr);
  EXPECT_TRUE(h.Run("aa\n"));
  EXPECT_EQ(h.output, "bb\n");
  EXPECT_EQ(h.engine->FirstByteTable['a'].Index->Entries()[0].CountPosition, 0u);
}

TEST(CMem2Test, SlotsAreMadeOnFirstUseAndFittedAfterLoading) {
  Mode2Harness h;
  h.options.dictionary.entries = 100;
  std::vector<PlainEntry> entries;
  for (int i = 0; i < 310; ++i) entries.push_back({"a" + std::to_string(i), "x"});
  entries.push_back({"b", "y"});
  ASSERT_TRUE(h.Load(entries));
  const auto& table = h.engine->FirstByteTable;
  int slots = 0;
  for (const auto& slot : table) slots += slot.Index ? 1 : 0;
  EXPECT_EQ(slots, 2);
  // The slot that grew past DICT_ENTRY keeps its grown block; the other one is fitted.
  EXPECT_EQ(table['a'].Count, 310u);
  EXPECT_EQ(table['a'].Index->RecordCount, 310u);
  EXPECT_EQ(table['a'].Index->BlockSize, 350 * sizeof(Entry2));
  EXPECT_EQ(table['b'].Count, 1u);
  EXPECT_EQ(table['b'].Index->BlockSize, sizeof(Entry2));
  EXPECT_EQ(h.engine->CountIndex->RecordCount, 311u);
  EXPECT_EQ(h.engine->CountIndex->BlockSize, 350 * sizeof(CountEntry));

  EXPECT_TRUE(h.Run("a299b\n"));
  EXPECT_EQ(h.output, "x99y\n");  // a2 comes before a299 in the dictionary
}

TEST(CMem2Test, FirstEntryOfEachDictionary) {
  for (const bool count_list : {true, false}) {
    SCOPED_TRACE(count_list ? "COUNTLIST" : "no COUNTLIST");
    Mode2Harness h;
    h.options.count_list = count_list;
    h.engine = std::make_unique<CMem2>(h.Options(), &h.msg, nullptr);
    const std::uint32_t before = h.engine->LoadedEntries();
    StringSource one("one.txt", "a@1\nb@2\n");
    ASSERT_TRUE(h.engine->LoadDictionary(one, 8, DictionaryRole::kFirstOfList));
    const std::uint32_t between = h.engine->LoadedEntries();
    StringSource two("two.txt", "a@3\nc@4\n");
    ASSERT_TRUE(h.engine->LoadDictionary(two, 8, DictionaryRole::kLaterOfList));
    ASSERT_TRUE(h.engine->FinishDictionaries());
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(between, 2u);
    EXPECT_TRUE(h.Run("abc\n"));
    EXPECT_EQ(h.output, "124\n");
  }
}

TEST(CMem2Test, AbortAtAPositionLabel) {
  Mode2Harness h;
  ASSERT_TRUE(h.Load({{"b", "X"}}));
  h.progress.long_lines = true;
  h.progress.abort_at = 2;
  EXPECT_FALSE(h.Run("abcb\n"));
  EXPECT_EQ(h.progress.positions, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_TRUE(h.ui.boxes.empty());
  EXPECT_EQ(h.Counts(), std::vector<std::uint32_t>{1});
}

// The engine against the plain walk on random dictionaries and inputs. The characters are
// chosen to collide: double-byte characters whose trail byte is an ASCII letter, the
// backslash or the delimiter, find texts that share prefixes, overlap and repeat, and
// lines that end with a lone lead byte. Double-byte characters whose trail byte is in the
// lead-byte ranges make the character starts depend on every byte before them. Every fifth
// round has many entries and long lines, which the engine scans in blocks.
// In UTF-8: valid sequences of two to four bytes next to lone leading and continuation
// bytes, truncated sequences, an overlong form and a surrogate, so that a find text may
// match the first bytes of a longer character (which must not count), and lines that end
// in a truncated sequence.
class CMem2RandomTest : public ::testing::TestWithParam<const Charset*> {};

TEST_P(CMem2RandomTest, AgreesWithThePlainWalk) {
  const Charset& charset = *GetParam();
  const bool utf8 = &charset == &Charset::Utf8();
  const std::vector<std::string> chars =
      utf8
          ? std::vector<
                std::string>{"a",        "b",        "\xE3\x81",     "\xE3\x81\x82",     "@",
                             "\\",       "\x82",     "\xE3",         "\xF0\x9F\x98\x80", "\xF0\x9F",
                             "\xC3\xA9", "\xC0\x80", "\xED\xA0\x80", "\x81\x82"}
          : std::vector<std::string>{"a",        "b",        "c",        "A",        "@",
                                     "\\",       "\x83\x41", "\x83\x61", "\x95\x5C", "\x83\x40",
                                     "\x82\xA0", "\x88\x9F", "\x9F\xE0"};
  const std::string ends_inside = utf8 ? "\xE3\x81" : "\x83";
  std::mt19937 rng(5150);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&](int lo, int hi, std::size_t alphabet) {
    std::string t;
    for (int n = pick(lo, hi); n > 0; --n) t += chars[pick(0, static_cast<int>(alphabet) - 1)];
    return t;
  };

  for (int round = 0; round < RandomRounds(); ++round) {
    // Few distinct characters in some rounds make long shared prefixes likely.
    const std::size_t alphabet = round % 2 == 0 ? 3 : chars.size();
    const bool big = round % 5 == 4;
    std::vector<PlainEntry> entries(static_cast<std::size_t>(pick(1, big ? 400 : 25)));
    for (PlainEntry& e : entries) {
      e.find = text(1, big ? 6 : 4, alphabet);
      // A backslash right before the delimiter would escape it.
      if (EndsWithBackslash(e.find, charset)) e.find += "a";
      e.replace = text(0, 3, alphabet);
      if (e.replace.find('\\') != std::string::npos) e.replace.clear();
    }
    std::string input;
    for (int n = pick(1, 4); n > 0; --n) {
      input += text(0, big ? 150 : 12, alphabet);
      if (pick(0, 9) == 0) input += ends_inside;
      input += "\n";
    }
    if (pick(0, 1) == 0) input.pop_back();

    Mode2Harness h;
    h.options.charset = &charset;
    h.options.dictionary.entries = static_cast<std::uint32_t>(pick(1, 3));
    h.options.cut_empty_line = pick(0, 1) == 1;
    h.progress.long_lines = pick(0, 1) == 1;
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(h.Load(entries));
    const bool ok = h.Run(input);

    const PlainRun plain = RunPlain(entries, input, h.options.cut_empty_line, charset);
    ASSERT_EQ(ok, !plain.failed);
    ASSERT_EQ(h.output, plain.output);
    ASSERT_EQ(h.Counts(), plain.counts);
    if (h.progress.long_lines) {
      ASSERT_EQ(h.progress.positions, plain.positions);
    }
    if (plain.failed) {
      ASSERT_EQ(h.ui.boxes.size(), 1u);
      EXPECT_EQ(h.ui.boxes[0].text,
                "in.txtの" + std::to_string(plain.failedLine) + "行目にエラーがあります");
    } else {
      ASSERT_TRUE(h.ui.boxes.empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, CMem2RandomTest, ::testing::ValuesIn(Charset::All()),
                         CharsetName);

}  // namespace
