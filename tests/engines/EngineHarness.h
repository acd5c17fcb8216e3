// What the engine suites share: lines read from a string, output collected in a string, a
// progress display that records what the engine shows, and one engine driven over an input
// the way the file pass drives it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GrowthQuestion.h"
#include "engines/Engine.h"
#include "engines/EngineOptions.h"
#include "engines/LineProgress.h"
#include "fileio/LineSink.h"
#include "fileio/LineSource.h"
#include "platform/Cp932.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/StringLines.h"

/// Records what an engine shows on long lines: "line <n> of <entries>" (with " by
/// positions" in mode 2, " by slow entries" in mode 3), "entry <i>", "position <p>", "end
/// <entries>".
class RecordingProgress : public LineProgress {
 public:
  bool BeginLine(std::uint32_t line_length, std::int32_t line_number, std::uint32_t entry_count,
                 LineWork work) override {
    events.push_back("line " + std::to_string(line_number) + " of " + std::to_string(entry_count) +
                     (work == LineWork::kPositions     ? " by positions"
                      : work == LineWork::kSlowEntries ? " by slow entries"
                                                       : ""));
    return long_lines || line_length > longer_than;
  }
  bool ShowEntry(std::uint32_t index) override {
    events.push_back("entry " + std::to_string(index));
    return ++shown != abort_at;
  }
  bool ShowPosition(std::uint64_t position) override {
    events.push_back("position " + std::to_string(position));
    positions.push_back(static_cast<std::uint32_t>(position));
    return ++shown != abort_at;
  }
  void EndLine(std::uint32_t entry_count) override {
    events.push_back("end " + std::to_string(entry_count));
  }
  void Clear() {
    events.clear();
    positions.clear();
    shown = 0;
  }

  bool long_lines = false;                                                // every line is long
  std::uint32_t longer_than = std::numeric_limits<std::uint32_t>::max();  // or these
  std::size_t abort_at = 0;  // abort at this ShowEntry/ShowPosition call (1-based); 0: never
  std::size_t shown = 0;
  std::vector<std::string> events;
  std::vector<std::uint32_t> positions;
};

/// One entry of a test dictionary.
struct TestEntry {
  std::string find;  // at least one byte
  std::string replace;
};

/// The name of a suite's row for each character set of the table: its name, letters and
/// digits only ("CP932", "UTF8").
inline std::string CharsetName(const testing::TestParamInfo<const Charset*>& info) {
  std::string name;
  for (const char* p = info.param->Name(); *p != '\0'; ++p) {
    if ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) name += *p;
  }
  return name;
}

/// Bytes as text for failure messages: printable ASCII as is, other bytes as <XX>.
inline std::string Visible(const std::string& s) {
  std::string v;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f) {
      v += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "<%02X>", c);
      v += b;
    }
  }
  return v;
}

/// One engine's options, reporter, growth question and progress display. The options: MODE
/// as given, LF line ends, '@' as delimiter, deleting entries allowed, no dictionary
/// comments, COUNTLIST on (so that mode 2 counts). The input and the output are modelled
/// with buffers of in_buf_kb and out_buf_kb (INBUF and OUTBUF; OUTBUF is also the work
/// block's, options.work_kb). File names are ASCII, so the questions show them as they are.
class EngineHarness {
 public:
  static constexpr char kDelimiter = '@';

  explicit EngineHarness(int mode = 1) {
    options.mode = mode;
    options.line_end = LF;
    options.dictionary.line_end = LF;
    options.dictionary.delimiter = kDelimiter;
    options.dictionary.allow_delete = true;
    options.dictionary.comment.clear();
    options.count_list = true;
    options.growth = &growth;
  }

  /// The engine of the options' MODE.
  std::unique_ptr<Engine> Make() { return MakeEngine(Options(), &msg, &progress); }
  /// The options with OUTBUF as the work block's.
  EngineOptions Options() const {
    EngineOptions o = options;
    o.work_kb = out_buf_kb;
    return o;
  }
  const Charset& charset() const { return *options.charset; }

  /// A dictionary line for the entry: a delimiter in the find text (walked by the
  /// characters of charset) gets its backslash.
  static std::string DictLine(const TestEntry& e, const Charset& charset = Charset::Cp932()) {
    std::string line;
    const char* p = e.find.data();
    const char* end = p + e.find.size();
    while (p < end) {
      const std::size_t n = charset.CharLength(p, end);
      if (n == 1 && *p == kDelimiter) line += '\\';
      line.append(p, n);
      p += n;
    }
    return line + kDelimiter + e.replace;
  }
  static std::string Dictionary(const std::vector<TestEntry>& entries,
                                const Charset& charset = Charset::Cp932()) {
    std::string text;
    for (const TestEntry& e : entries) text += DictLine(e, charset) + "\n";
    return text;
  }

  /// Loads text as the options' one dictionary named name.
  bool Load(Engine& engine, const std::string& text, const std::string& name = "dict.txt") {
    StringSource dictionary(name, text, Kb(in_buf_kb), Kb(in_buf_kb));
    return engine.LoadDictionary(dictionary, text.size(), DictionaryRole::kOnly) &&
           engine.FinishDictionaries();
  }
  bool Load(Engine& engine, const std::vector<TestEntry>& entries) {
    return Load(engine, Dictionary(entries, charset()));
  }

  /// The line the source has just delivered, as the file pass hands it over.
  static LineContext ContextOf(const StringSource& in) {
    return LineContext{in.Name(), in.LineNumber(), in.LineUnterminated(),
                       in.BufferGrew() ? in.BufferCapacity() : 0};
  }

  /// Every line of input through the engine into out, as the file pass hands them over
  /// (no comment markers): the output buffer keeps pace with the input buffer, and empty
  /// lines are the pass's unless the engine takes them. False where the pass would stop.
  template <class E>
  bool Run(E& engine, const std::string& input, StringSink& out,
           const std::string& name = "in.txt") {
    StringSource in(name, input, Kb(in_buf_kb), Kb(in_buf_kb));
    for (;;) {
      if (!in.ReadLine(options.line_end)) return false;
      if (in.Ended()) return true;
      if (in.BufferGrew() && !out.Resize(std::uint64_t{out.BufferCapacity()} + Kb(in_buf_kb))) {
        return false;
      }
      if (in.Line().empty() && !engine.TakesEmptyLines()) {
        if (!options.cut_empty_line && !out.WriteLineEnd(options.line_end)) return false;
        continue;
      }
      if (!engine.ReplaceLine(in.Line(), ContextOf(in), out)) return false;
    }
  }
  /// Run into a fresh output of OUTBUF kilobytes; the output's text.
  template <class E>
  std::string Output(E& engine, const std::string& input, bool* ok = nullptr) {
    StringSink out("out.txt", Kb(out_buf_kb));
    const bool done = Run(engine, input, out);
    if (ok != nullptr) *ok = done;
    return out.text;
  }

  /// The counts of the count list, in dictionary order.
  static std::vector<std::uint32_t> Counts(Engine& engine) {
    std::vector<std::uint32_t> counts;
    for (std::uint32_t i = 0; i < engine.CountedEntries(); ++i) {
      counts.push_back(engine.CountedEntry(i).Count);
    }
    return counts;
  }

  static std::uint32_t Kb(std::int32_t kb) { return static_cast<std::uint32_t>(kb) * 1024; }

  FakeUi ui;
  CMsg msg{&ui};
  GrowthQuestion growth{&msg, Charset::Cp932()};
  EngineOptions options;
  std::int32_t in_buf_kb = 4;
  std::int32_t out_buf_kb = 4;
  RecordingProgress progress;
};
