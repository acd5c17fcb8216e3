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
#include "engines/Engine.h"
#include "settings/CIni.h"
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
  CIni ini{&msg};
};

// The settings from the first bytes, in this order.
void ChooseSettings(fuzz::Choices& choose, Setup& setup) {
  CIni& ini = setup.ini;
  ini.Mode = 1 + choose.Pick(3);
  ini.DictLineEnd = choose.PickOf(kLineEnds);
  ini.InLineEnd = choose.PickOf(kLineEnds);
  ini.DictDelimiter = choose.PickOf(kDelimiters);
  ini.DictAllowDelete = choose.Flag();
  ini.NoDictComment = choose.Flag();
  ini.IgnoreCase = choose.Flag();
  ini.CountList = true;
  ini.CutEmptyLine = choose.Flag();
  ini.InBufKB = 1 + choose.Pick(4);
  ini.OutBufKB = 1 + choose.Pick(4);
  ini.DictEntries = 1 + choose.Pick(64);
  for (int answers = choose.Pick(4); answers > 0; --answers) setup.ui.answers.push_back(kAnswerYes);
}

// The bytes of the line end a sink writes for kind.
const char* LineEndBytes(LineEnd kind) { return kind == LF ? "\n" : kind == CR ? "\r" : "\r\n"; }

// Entry lines of the dictionary: neither empty nor comments.
std::uint32_t EntryLines(const std::string& dictionary, const CIni& ini) {
  StringSource lines("dict.txt", dictionary);
  std::uint32_t count = 0;
  const std::string_view marker(ini.DictComment, static_cast<std::size_t>(ini.DictCommentLength));
  while (lines.ReadLine(ini.DictLineEnd) && !lines.Ended()) {
    const std::string_view line = lines.Line();
    if (line.empty() || (!ini.NoDictComment && line.substr(0, marker.size()) == marker)) continue;
    ++count;
  }
  return count;
}

void CheckEngine(Setup& setup, const std::string& dictionary, const std::string& input) {
  const CIni& ini = setup.ini;
  std::unique_ptr<Engine> engine = MakeEngine(ini, &setup.msg, nullptr);
  FUZZ_CHECK(engine != nullptr, "no engine");
  const std::uint32_t capacity = static_cast<std::uint32_t>(ini.InBufKB) * 1024;
  StringSource dict("dict.txt", dictionary, capacity, capacity);
  if (!engine->LoadDictionary(dict, dictionary.size(), DictionaryRole::kOnly) ||
      !engine->FinishDictionaries()) {
    FUZZ_CHECK(!setup.ui.boxes.empty(), "a dictionary refused without a message");
    return;
  }
  FUZZ_CHECK(setup.ui.boxes.empty(), setup.ui.boxes[0].text);
  const std::uint32_t entries = engine->CountedEntries();
  FUZZ_CHECK(entries <= EntryLines(dictionary, ini), std::to_string(entries));
  bool identity = ini.Mode != 3 && !ini.IgnoreCase;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const CountListEntry entry = engine->CountedEntry(i);
    FUZZ_CHECK(!entry.Find.empty() && entry.Count == 0, std::to_string(i));
    identity = identity && entry.Find == entry.Replace;
  }

  // The input line by line, as the file pass hands it over.
  StringSource in("in.txt", input, capacity, capacity);
  StringSink out("out.txt", static_cast<std::uint32_t>(ini.OutBufKB) * 1024);
  std::string expected;
  for (;;) {
    FUZZ_CHECK(in.ReadLine(ini.InLineEnd), "string source");
    if (in.Ended()) break;
    const std::string_view line = in.Line();
    if (!in.LineUnterminated() || !line.empty()) {
      expected.append(line);
      if (!in.LineUnterminated()) expected += LineEndBytes(ini.InLineEnd);
    }
    if (in.BufferGrew() && !out.Resize(std::uint64_t{out.BufferCapacity()} + capacity)) return;
    if (line.empty() && ini.Mode != 3) {
      if (!ini.CutEmptyLine) out.WriteLineEnd(ini.InLineEnd);
      continue;
    }
    if (!engine->ReplaceLine(in, out)) {
      FUZZ_CHECK(!setup.ui.boxes.empty(), "a line refused without a message");
      return;
    }
  }
  if (identity && !ini.CutEmptyLine) {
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
  if (setup.ini.Mode == 3 && input.size() > kMaxRegexInput) input.resize(kMaxRegexInput);
  CheckEngine(setup, parts[0], input);
  return 0;
}
