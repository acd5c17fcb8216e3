// The dictionary loader and the engines of the three modes: a dictionary and an input from
// the fuzzer's bytes, read from strings the way the file pass hands them over. The first 13
// bytes choose the settings (MODE, line ends, delimiter, comments, DICT_ALLOW_DEL, the
// buffer size, the answers to the questions); the rest is the dictionary and the input
// (FuzzCheck.h's parts).
//
// Checks: every refusal, of a dictionary or of a line, has shown a box; the count list has
// no more entries than the dictionary has entry lines, each with a find text; in modes 1
// and 2 a dictionary whose every entry replaces a text by itself leaves the input as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "app/GrowthQuestion.h"
#include "engines/Engine.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/StringLines.h"

namespace {

constexpr std::size_t kChoiceBytes = 13;
constexpr std::size_t kMaxRegexInput = 256;
const LineEnd kLineEnds[] = {CRLF, LF, CR, CRCRLF};
const char kDelimiters[] = {' ', '\t', ',', '@', '=', '\x81'};

struct Setup {
  FakeUi ui;
  CMsg msg{&ui};
  GrowthQuestion growth{&msg, Charset::Cp932()};
  EngineOptions options;
  std::int32_t in_buf_kb = 4;  // INBUF, for the sources' buffers
};

// The settings from the first bytes, in this order.
void ChooseSettings(fuzz::Choices& choose, Setup& setup) {
  EngineOptions& options = setup.options;
  options.mode = 1 + choose.Pick(3);
  options.dictionary.line_end = choose.PickOf(kLineEnds);
  options.line_end = choose.PickOf(kLineEnds);
  options.dictionary.delimiter = choose.PickOf(kDelimiters);
  options.dictionary.allow_delete = choose.Flag();
  if (choose.Flag()) options.dictionary.comment.clear();
  options.ignore_case = choose.Flag();
  options.count_list = true;
  options.cut_empty_line = choose.Flag();
  setup.in_buf_kb = 1 + choose.Pick(4);
  options.work_kb = 1 + choose.Pick(4);
  options.dictionary.entries = static_cast<std::uint32_t>(1 + choose.Pick(64));
  options.growth = &setup.growth;
  for (int answers = choose.Pick(4); answers > 0; --answers) setup.ui.answers.push_back(kAnswerYes);
}

// The bytes of the line end a sink writes for kind.
const char* LineEndBytes(LineEnd kind) { return kind == LF ? "\n" : kind == CR ? "\r" : "\r\n"; }

// Entry lines of the dictionary: neither empty nor comments.
std::uint32_t EntryLines(const std::string& dictionary, const DictionaryFormat& format) {
  StringSource lines("dict.txt", dictionary);
  std::uint32_t count = 0;
  const std::string_view marker = format.comment;
  while (lines.ReadLine(format.line_end) && !lines.Ended()) {
    const std::string_view line = lines.Line();
    if (line.empty() || (!marker.empty() && line.substr(0, marker.size()) == marker)) continue;
    ++count;
  }
  return count;
}

void CheckEngine(Setup& setup, const std::string& dictionary, const std::string& input) {
  const EngineOptions& options = setup.options;
  std::unique_ptr<Engine> engine = MakeEngine(options, &setup.msg, nullptr);
  FUZZ_CHECK(engine != nullptr, "no engine");
  const std::uint32_t capacity = static_cast<std::uint32_t>(setup.in_buf_kb) * 1024;
  StringSource dict("dict.txt", dictionary, capacity, capacity);
  if (!engine->LoadDictionary(dict, dictionary.size(), DictionaryRole::kOnly) ||
      !engine->FinishDictionaries()) {
    FUZZ_CHECK(!setup.ui.boxes.empty(), "a dictionary refused without a message");
    return;
  }
  FUZZ_CHECK(setup.ui.boxes.empty(), setup.ui.boxes[0].text);
  const std::uint32_t entries = engine->CountedEntries();
  FUZZ_CHECK(entries <= EntryLines(dictionary, options.dictionary), std::to_string(entries));
  bool identity = options.mode != 3 && !options.ignore_case;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const CountListEntry entry = engine->CountedEntry(i);
    FUZZ_CHECK(!entry.Find.empty() && entry.Count == 0, std::to_string(i));
    identity = identity && entry.Find == entry.Replace;
  }

  // The input line by line, as the file pass hands it over.
  StringSource in("in.txt", input, capacity, capacity);
  StringSink out("out.txt", static_cast<std::uint32_t>(options.work_kb) * 1024);
  std::string expected;
  for (;;) {
    FUZZ_CHECK(in.ReadLine(options.line_end), "string source");
    if (in.Ended()) break;
    const std::string_view line = in.Line();
    if (!in.LineUnterminated() || !line.empty()) {
      expected.append(line);
      if (!in.LineUnterminated()) expected += LineEndBytes(options.line_end);
    }
    if (in.BufferGrew() && !out.Resize(std::uint64_t{out.BufferCapacity()} + capacity)) return;
    if (line.empty() && !engine->TakesEmptyLines()) {
      if (!options.cut_empty_line) out.WriteLineEnd(options.line_end);
      continue;
    }
    const LineContext context{in.Name(), in.LineNumber(), in.LineUnterminated(),
                              in.BufferGrew() ? in.BufferCapacity() : 0};
    if (!engine->ReplaceLine(line, context, out)) {
      FUZZ_CHECK(!setup.ui.boxes.empty(), "a line refused without a message");
      return;
    }
  }
  if (identity && !options.cut_empty_line) {
    FUZZ_CHECK(out.text == expected, fuzz::Visible(out.text) + " for " + fuzz::Visible(expected));
  }
  for (std::uint32_t i = 0; i < engine->CountedEntries(); ++i) engine->CountedEntry(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::Choices choose(&bytes, kChoiceBytes);
  Setup setup;
  ChooseSettings(choose, setup);
  const std::vector<std::string> parts = fuzz::SplitParts(bytes, 2);
  // Mode 3 searches every line with every pattern, each search bounded by the match limit
  // at each position of the line: short inputs keep every case well under the fuzzer's
  // time limit (the regular-expression target covers the patterns themselves).
  std::string input = parts[1];
  if (setup.options.mode == 3 && input.size() > kMaxRegexInput) input.resize(kMaxRegexInput);
  CheckEngine(setup, parts[0], input);
  return 0;
}
