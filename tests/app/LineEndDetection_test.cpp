#include "app/LineEndDetection.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace {

using lineenddetection::FirstLineEnd;

TEST(LineEndDetectionTest, TheFirstLineEndCounts) {
  struct Row {
    const char* name;
    std::string head;
    bool whole;
    std::optional<LineEnd> line_end;
  };
  const Row rows[] = {
      {"LF", "a\nb\r\n", true, LF},
      {"CRLF", "a\r\nb\n", true, CRLF},
      {"CR CR LF keeps a CR in the line", "a\r\r\nb", true, CRLF},
      {"a CR alone", "a\rb\r\n", true, CR},
      {"two CRs and text", "a\r\rb", true, CR},
      {"none in a whole file", "abc", true, LF},
      {"empty file", "", true, LF},
      {"none yet", "abc", false, std::nullopt},
      {"a CR at the end of what was seen", "abc\r", false, std::nullopt},
      {"a CR at the end of the file", "abc\r", true, CR},
      {"CP932 text: trail bytes are never line ends", "\x83\x65\x83\x4C\r\n", true, CRLF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.line_end, FirstLineEnd(row.head, row.whole));
  }
}

// A file is read as far as its first line end; a file that cannot be read is LF (its pass
// then says why).
TEST(LineEndDetectionTest, OfFileReadsUpToTheFirstLineEnd) {
  TempDir dir;
  // The first line end lies beyond the first chunk read.
  WriteBytes(dir / "long.txt", std::string(100 * 1024, 'x') + "\r\nnext\n");
  WriteBytes(dir / "none.txt", std::string(10, 'x'));
  EXPECT_EQ(CRLF, lineenddetection::OfFile(FileSystem::Default(Charset::Utf8()), dir / "long.txt"));
  EXPECT_EQ(LF, lineenddetection::OfFile(FileSystem::Default(Charset::Utf8()), dir / "none.txt"));
  EXPECT_EQ(LF,
            lineenddetection::OfFile(FileSystem::Default(Charset::Utf8()), dir / "missing.txt"));
}

}  // namespace
