// Mode 3 with its prefilters against the plain loop that runs every pattern on every line
// (tests/engines/PlainMode3.h). The first byte holds the switches: bit 0 IgnoreCase, bit 1
// UTF-8 (else CP932), bit 2 the pattern scan from the first line (else after its warm-up,
// which inputs this short never reach: the literal scan alone). The rest is the dictionary,
// FIND@REPLACEMENT lines, and the input (FuzzCheck.h's parts). Eight entries that never match
// and have no literal follow the dictionary's, so that its patterns without a literal get
// their scan, and after a replacement a scan again.
//
// Checks: the engine fails exactly where the plain loop fails (with one message), and
// otherwise writes the same bytes and counts the same lines. Where the plain loop runs into
// a limit of the matcher, the engine may have skipped that search (no match was possible):
// nothing is compared.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engines/CMem3.h"
#include "engines/EngineOptions.h"
#include "engines/PlainMode3.h"
#include "platform/Charset.h"
#include "regex/TRegExp.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/StringLines.h"

namespace {

constexpr std::size_t kMaxEntries = 32;
constexpr std::size_t kMaxLines = 12;
constexpr std::size_t kMaxLineBytes = 64;
constexpr int kFillers = 8;
constexpr char kFiller[] = "[^\\x00-\\uFFFF]@x";

// The input cut to a few short lines: every search is bounded by the match limit at each
// position of its line, and the fuzzer's time limit must hold for all of them.
std::string ShortInput(const std::string& input) {
  std::string out;
  std::size_t lines = 0;
  std::size_t start = 0;
  while (start < input.size() && lines < kMaxLines) {
    std::size_t end = input.find('\n', start);
    const bool terminated = end != std::string::npos;
    if (!terminated) end = input.size();
    out += input.substr(start, std::min(end - start, kMaxLineBytes));
    if (terminated) out += '\n';
    start = end + 1;
    ++lines;
  }
  return out;
}

std::string ShortDictionary(const std::string& dictionary) {
  std::string out;
  std::size_t entries = 0;
  std::size_t start = 0;
  while (start < dictionary.size() && entries < kMaxEntries) {
    std::size_t end = dictionary.find('\n', start);
    if (end == std::string::npos) end = dictionary.size();
    out += dictionary.substr(start, end - start) + "\n";
    start = end + 1;
    ++entries;
  }
  for (int i = 0; i < kFillers; ++i) out += std::string(kFiller) + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned switches = data[0];
  const bool ignore_case = (switches & 1) != 0;
  const Charset& charset = (switches & 2) != 0 ? Charset::Utf8() : Charset::Cp932();
  const std::vector<std::string> parts =
      fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 2);
  const std::string dictionary = ShortDictionary(parts[0]);
  const std::string input = ShortInput(parts[1]);

  FakeUi ui;
  CMsg msg{&ui};
  EngineOptions options;
  options.mode = 3;
  options.charset = &charset;
  options.line_end = LF;
  options.dictionary.line_end = LF;
  options.dictionary.delimiter = '@';
  options.dictionary.allow_delete = true;
  options.dictionary.comment.clear();
  options.ignore_case = ignore_case;
  auto reg_exp = std::make_unique<TRegExp>(charset.HasSurrogatePairs());
  reg_exp->SetGlobal(true);
  reg_exp->SetIgnoreCase(ignore_case);
  CMem3 engine(options, &msg, nullptr, std::move(reg_exp));
  if ((switches & 4) != 0) engine.SetPrefilterWarmup(0);
  constexpr std::uint32_t kBuffer = 64 * 1024;
  StringSource dict("dict.txt", dictionary, kBuffer, kBuffer);
  if (!engine.LoadDictionary(dict, dictionary.size(), DictionaryRole::kOnly) ||
      !engine.FinishDictionaries()) {
    FUZZ_CHECK(!ui.boxes.empty(), "a dictionary refused without a message");
    return 0;
  }

  // The plain loop on the entries as the engine loaded them.
  std::vector<PlainEntry3> entries;
  for (std::uint32_t i = 0; i < engine.WIndex->RecordCount; ++i) {
    entries.push_back(
        {std::u16string(engine.PatternOf(i)), std::u16string(engine.ReplacementOf(i))});
  }
  const PlainMode3Result expected = PlainMode3(entries, input, ignore_case, charset);
  if (expected.limit) return 0;

  StringSource in("in.txt", input, kBuffer, kBuffer);
  StringSink out("out.txt", kBuffer);
  bool ok = true;
  for (;;) {
    FUZZ_CHECK(in.ReadLine(LF), "string source");
    if (in.Ended()) break;
    if (in.BufferGrew() && !out.Resize(std::uint64_t{out.BufferCapacity()} + kBuffer)) return 0;
    const LineContext context{in.Name(), in.LineNumber(), in.LineUnterminated(),
                              in.BufferGrew() ? in.BufferCapacity() : 0};
    if (!engine.ReplaceLine(in.Line(), context, out)) {
      ok = false;
      break;
    }
  }
  const std::string what = fuzz::Visible(dictionary) + " on " + fuzz::Visible(input);
  FUZZ_CHECK(ok == !expected.failed, what);
  FUZZ_CHECK(ui.boxes.size() == (ok ? 0u : 1u), what);
  FUZZ_CHECK(out.text == expected.output, fuzz::Visible(out.text) + " instead of " +
                                              fuzz::Visible(expected.output) + " for " + what);
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    FUZZ_CHECK(engine.CountedEntry(i).Count == expected.counts[i], std::to_string(i) + ": " + what);
  }
  return 0;
}
