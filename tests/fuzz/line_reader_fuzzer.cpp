// The line reader over the in-memory file system: a file of the fuzzer's bytes (repeated, so
// that files pass the reader's chunk size), read with an INBUF of 1 to 4 KB and each kind of
// line end, the growth questions answered Yes a few times, and now and then a failing read.
// The first 5 bytes choose: INBUF, the line end, the repetitions, the Yes answers, the read
// that fails (0: none).
//
// Checks: the lines and their unterminated flag are the lines a plain split of the bytes
// gives (the string source of the engine tests), as far as the reader got; a reader that
// stops has shown a box (the declined question or the read error); the buffer never
// shrinks; the file is closed afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/GrowthQuestion.h"
#include "fileio/CFileIn.h"
#include "platform/Charset.h"
#include "settings/CMsg.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"
#include "support/StringLines.h"

namespace {

constexpr std::size_t kChoiceBytes = 5;
const LineEnd kLineEnds[] = {CRLF, LF, CR, CRCRLF};
const char kFile[] = "/data/in.txt";

void CheckReader(fuzz::Choices& choose, std::string_view bytes) {
  FakeUi ui;
  CMsg msg(&ui);
  GrowthQuestion growth(&msg, Charset::Cp932());
  const BufferOptions options{1 + choose.Pick(4), &growth};
  const LineEnd kind = choose.PickOf(kLineEnds);
  const int repeat = 1 + choose.Pick(48);
  for (int yes = choose.Pick(4); yes > 0; --yes) ui.answers.push_back(kAnswerYes);
  const int failing_read = choose.Pick(8);

  std::string content;
  for (int i = 0; i < repeat; ++i) content.append(bytes);
  FakeFileSystem files;
  files.AddFile(kFile, content);
  if (failing_read > 0) files.Faults().FailAt(FsCall::kRead, failing_read);

  StringSource expected("expected", content);
  {
    CFileIn reader(files, options, &msg);
    FUZZ_CHECK(reader.Open(kFile), "open");
    FUZZ_CHECK(reader.FileSize == content.size(), "size");
    std::uint32_t capacity = reader.Capacity;
    for (;;) {
      const bool read = reader.ReadLine(kind);
      FUZZ_CHECK(reader.Capacity >= capacity, "the buffer shrank");
      FUZZ_CHECK(reader.BufferGrew() == (reader.Capacity > capacity), "grew");
      capacity = reader.Capacity;
      if (!read) {
        FUZZ_CHECK(!ui.boxes.empty(), "the reader stopped without a message");
        break;
      }
      FUZZ_CHECK(expected.ReadLine(kind), "string source");
      FUZZ_CHECK(reader.Ended() == expected.Ended(),
                 "line " + std::to_string(expected.LineNumber()));
      if (reader.Ended()) break;
      FUZZ_CHECK(reader.Line() == expected.Line(), "line " + std::to_string(reader.LineNumber()) +
                                                       ": " + fuzz::Visible(reader.Line()) +
                                                       " for " + fuzz::Visible(expected.Line()));
      FUZZ_CHECK(reader.LineUnterminated() == expected.LineUnterminated(), "unterminated");
      FUZZ_CHECK(reader.LineNumber() == expected.LineNumber(), "line number");
    }
  }
  FUZZ_CHECK(files.OpenHandles() == 0, "the file stayed open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::Choices choose(&bytes, kChoiceBytes);
  CheckReader(choose, bytes);
  return 0;
}
