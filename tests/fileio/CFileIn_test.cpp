/*
 * Checks the line reader: ReadAll writes bytes to a temporary file, opens it with a CFileIn built
 * on first use, and calls ReadLine until AtEnd, checking LineCount after each line. Table-driven
 * tests compare the delivered lines for each LineEnd kind. These include line ends split by a
 * refill of the 1024-byte buffer, the growth questions shown through FakeUi when a line outgrows
 * the buffer, read errors, file sizes above 4 GB and how many chunked reads FakeFileSystem counts.
 * options_ must be set before Reader() first builds the reader, which is why
 * ManyRefillsMatchASimpleSplit resets reader_ for each buffer size.
 */
#include "fileio/CFileIn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GrowthQuestion.h"
#include "platform/Charset.h"
#include "settings/CMsg.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

// One delivered line: the bytes copied from LineStart and LineLength, plus the reader's
// LastLineUnterminated flag at that moment.
struct Line {
  std::string bytes;
  bool unterminated;
  bool operator==(const Line& o) const {
    return bytes == o.bytes && unterminated == o.unterminated;
  }
};

// gtest finds this overload by argument-dependent lookup and uses it to print a Line in failure
// messages; CR and LF are escaped so that lines differing only in their line ends can be told
// apart.
void PrintTo(const Line& line, std::ostream* os) {
  *os << '"';
  for (unsigned char c : line.bytes) {
    if (c == '\r')
      *os << "\\r";
    else if (c == '\n')
      *os << "\\n";
    else
      *os << c;
  }
  *os << '"' << (line.unterminated ? " (unterminated)" : "");
}

class CFileInTest : public testing::Test {
 protected:
  CFileInTest() : msg_(&ui_) {}

  // Reads the whole file; false when a ReadLine failed.
  bool ReadAll(const std::string& content, LineEnd kind, std::vector<Line>* lines) {
    // Every call overwrites the same in.txt and reopens it with the same reader, so each table row
    // starts from a fresh Open.
    const std::string file = dir_ / "in.txt";
    WriteBytes(file, content);
    if (!Reader().Open(file)) return false;
    // The guard stops after 10000 ReadLine calls, so a reader that never reaches AtEnd fails the
    // test instead of hanging it.
    for (int guard = 0; guard < 10000; ++guard) {
      if (!Reader().ReadLine(kind)) return false;
      // The ReadLine call that finds the end succeeds but delivers no line, so an empty file gives
      // an empty vector.
      if (Reader().AtEnd) return true;
      lines->push_back(
          {std::string(Reader().LineStart, Reader().LineLength), Reader().LastLineUnterminated});
      // LineCount must equal the number of lines delivered so far: 1 after the first line, 2 after
      // the second, and so on.
      EXPECT_EQ(static_cast<std::int32_t>(lines->size()), Reader().LineCount);
    }
    ADD_FAILURE() << "no end";
    return false;
  }

  // Expected text of the growth question: the input file path, the number of the line being read
  // and the present buffer size in KB.
  std::string Question(int line, int present_kb) {
    return "【入力】" + (dir_ / "in.txt") + " の\n" + std::to_string(line) +
           "行目の長さが現在のバッファの大きさ(" + std::to_string(present_kb) +
           "K)を超えました\nもう1Kバッファを増やして処理を続けますか？\n"
           "「いいえ」を選択するとここで処理を中止します";
  }

  TempDir dir_;
  FakeUi ui_;
  CMsg msg_;
  GrowthQuestion growth_{&msg_, Charset::Cp932()};
  // A buffer of 1 KB gives the Capacity of 1024 that the tests below check; growth_ is asked each
  // time a line outgrows it.
  BufferOptions options_{1, &growth_};
  // The reader of options_, made at its first use.
  CFileIn& Reader() {
    // Building the reader lazily lets a test change options_ first; resetting reader_ makes the
    // next call build a new reader with the new options.
    if (!reader_) reader_.emplace(FileSystem::Default(Charset::Cp932()), options_, &msg_);
    return *reader_;
  }
  std::optional<CFileIn> reader_;
};

TEST_F(CFileInTest, LineEnds) {
  const std::string x1019(1019, 'x');
  const std::string x1018(1018, 'x');
  const std::string x1022(1022, 'x');
  struct Row {
    const char* name;
    LineEnd kind;
    std::string content;
    std::vector<Line> lines;
  };
  // In the refill rows, the prefix "ab\r\n" takes 4 bytes. With x1019 the CR lands at byte 1023,
  // the last byte of the buffer. With x1018 and CR CR LF the two CRs take bytes 1022 and 1023.
  // x1022 followed by CR LF fills exactly 1024 bytes.
  const Row rows[] = {
      {"empty file", CRLF, "", {}},
      {"unterminated", CRLF, "abc", {{"abc", true}}},
      {"CRLF line", CRLF, "abc\r\n", {{"abc", false}}},
      {"CRLF: lone LF is text", CRLF, "abc\n", {{"abc\n", true}}},
      {"CRLF: CR CR LF keeps one CR", CRLF, "a\r\r\nb", {{"a\r", false}, {"b", true}}},
      {"CRLF: lone CR is text", CRLF, "a\rb\r\n", {{"a\rb", false}}},
      {"CRLF: empty lines", CRLF, "\r\n\r\nz", {{"", false}, {"", false}, {"z", true}}},
      {"CRLF: trailing CR is text", CRLF, "ab\r", {{"ab\r", true}}},
      {"CRCRLF: two CRs dropped", CRCRLF, "a\r\r\nb", {{"a", false}, {"b", true}}},
      {"CRCRLF: one CR is enough", CRCRLF, "a\r\nb\r\r\n", {{"a", false}, {"b", false}}},
      {"CRCRLF: three CRs keep one", CRCRLF, "a\r\r\r\n", {{"a\r", false}}},
      {"CRCRLF: lone LF is text", CRCRLF, "a\nb\r\r\n", {{"a\nb", false}}},
      {"LF: CR stays in the line", LF, "a\r\nb", {{"a\r", false}, {"b", true}}},
      {"LF: empty lines", LF, "\n\n", {{"", false}, {"", false}}},
      {"CR: LF starts the next line", CR, "a\r\nb\r", {{"a", false}, {"\nb", false}}},
      {"unknown kind behaves as CRLF",
       static_cast<LineEnd>(7),
       "a\nb\r\nc",
       {{"a\nb", false}, {"c", true}}},
      // 1024-byte buffer: the first read ends right after the CR, the LF comes with the
      // next read.
      {"CRLF: CR and LF split by a refill",
       CRLF,
       "ab\r\n" + x1019 + "\r\nc",
       {{"ab", false}, {x1019, false}, {"c", true}}},
      {"CRCRLF: CR CR and LF split by a refill",
       CRCRLF,
       "ab\r\n" + x1018 + "\r\r\nc",
       {{"ab", false}, {x1018, false}, {"c", true}}},
      {"CRCRLF: CR, then CR LF after the refill",
       CRCRLF,
       "ab\r\n" + x1019 + "\r\r\nc",
       {{"ab", false}, {x1019, false}, {"c", true}}},
      {"CRLF: buffer ends exactly at a line end",
       CRLF,
       x1022 + "\r\nc",
       {{x1022, false}, {"c", true}}},
      // A LF at the start of the refill whose CR ended the previous line is text.
      {"CRLF: refill starts with a LF after a completed line",
       CRLF,
       "ab\r\n" + x1018 + "\r\n\nz\r\n",
       {{"ab", false}, {x1018, false}, {"\nz", false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Line> lines;
    EXPECT_TRUE(ReadAll(row.content, row.kind, &lines));
    EXPECT_EQ(row.lines, lines);
    // FileSize must equal the byte count written for every row, including 0 for the empty file.
    EXPECT_EQ(row.content.size(), Reader().FileSize);
    EXPECT_TRUE(ui_.boxes.empty());
    // No row has a line longer than 1024 bytes, so no question is asked and Capacity stays at its
    // starting size.
    EXPECT_EQ(1024u, Reader().Capacity);
  }
}

TEST_F(CFileInTest, AfterTheLastLineTheEndStays) {
  std::vector<Line> lines;
  ASSERT_TRUE(ReadAll("abc", CRLF, &lines));
  EXPECT_TRUE(Reader().LastLineUnterminated);  // stays set until the next Open
  // Reading past the end is not an error: ReadLine keeps returning true and AtEnd stays set.
  EXPECT_TRUE(Reader().ReadLine(CRLF));
  EXPECT_TRUE(Reader().AtEnd);
  WriteBytes(dir_ / "second.txt", "x\r\n");
  ASSERT_TRUE(Reader().Open(dir_ / "second.txt"));
  // The next Open clears the unterminated flag and restarts LineCount at 0.
  EXPECT_FALSE(Reader().LastLineUnterminated);
  EXPECT_EQ(0, Reader().LineCount);
}

TEST_F(CFileInTest, OverLongLineAsksPerStep) {
  const std::string long3000(3000, 'L');
  struct Row {
    const char* name;
    std::string content;
    std::vector<int> answers;
    bool ok;
    std::vector<std::string> questions;
    std::vector<Line> lines;
  };
  // With a 1 KB buffer, a 3000-byte line needs two growth steps, to 2 KB and then to 3 KB, so two
  // yes answers are needed. The 1500-byte line needs only one step, and a 1024-byte file with no
  // line end still fills the buffer and asks once.
  const Row rows[] = {
      {"two yes deliver the line whole",
       long3000 + "\r\n",
       {kAnswerYes, kAnswerYes},
       true,
       {Question(1, 1), Question(1, 2)},
       {{long3000, false}}},
      {"no at once", long3000 + "\r\n", {kAnswerNo}, false, {Question(1, 1)}, {}},
      {"no at the second step",
       long3000 + "\r\n",
       {kAnswerYes, kAnswerNo},
       false,
       {Question(1, 1), Question(1, 2)},
       {}},
      {"the line being read is numbered",
       "a\r\n" + long3000,
       {kAnswerYes, kAnswerYes},
       true,
       {Question(2, 1), Question(2, 2)},
       {{"a", false}, {long3000, true}}},
      {"unterminated last line longer than the buffer",
       std::string(1500, 'u'),
       {kAnswerYes},
       true,
       {Question(1, 1)},
       {{std::string(1500, 'u'), true}}},
      {"a file exactly filling the buffer asks too",
       std::string(1024, 'f'),
       {kAnswerYes},
       true,
       {Question(1, 1)},
       {{std::string(1024, 'f'), true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.boxes.clear();
    // Queued answers are used in order, one per question; a no makes ReadLine fail.
    ui_.answers.assign(row.answers.begin(), row.answers.end());
    std::vector<Line> lines;
    // When a no ends the reading, ReadAll returns false and the lines are not compared.
    EXPECT_EQ(row.ok, ReadAll(row.content, CRLF, &lines));
    EXPECT_EQ(row.questions, ui_.Texts());
    for (const FakeUi::Box& box : ui_.boxes) {
      EXPECT_TRUE(box.question);
      EXPECT_EQ(MsgKind::Warning, box.kind);
    }
    if (row.ok) {
      EXPECT_EQ(row.lines, lines);
    }
  }
}

TEST_F(CFileInTest, NoQuestionWithoutMessages) {
  const std::string content(2000, 'q');
  struct Row {
    const char* name;
    bool enabled;
    bool reporter;
  };
  const Row rows[] = {{"messages off", false, true}, {"no reporter", true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Whether messages are off or there is no reporter, the question cannot be shown. ReadLine
    // then fails on the 2000-byte line without any box, even though a yes answer is queued.
    msg_.Enabled = row.enabled;
    GrowthQuestion growth(row.reporter ? &msg_ : nullptr, Charset::Cp932());
    CFileIn reader(FileSystem::Default(Charset::Cp932()), BufferOptions{1, &growth},
                   row.reporter ? &msg_ : nullptr);
    WriteBytes(dir_ / "q.txt", content);
    ui_.answers = {kAnswerYes};
    ASSERT_TRUE(reader.Open(dir_ / "q.txt"));
    EXPECT_FALSE(reader.ReadLine(CRLF));
    EXPECT_TRUE(ui_.boxes.empty());
  }
}

TEST_F(CFileInTest, ReadErrors) {
  // Not open: nothing to read from.
  EXPECT_FALSE(Reader().ReadLine(CRLF));
  // The memory file of a process refuses to be read at offset 0.
  ASSERT_TRUE(Reader().Open("/proc/self/mem"));
  // Open succeeds here; the failure only comes with the first read, and it is reported as an Error
  // box.
  EXPECT_FALSE(Reader().ReadLine(CRLF));
  EXPECT_EQ((std::vector<std::string>{" が読み込めません", "/proc/self/mem が読み込めません"}),
            ui_.Texts());
  EXPECT_EQ(MsgKind::Error, ui_.boxes.back().kind);
}

TEST_F(CFileInTest, SizesAbove4GB) {
  const std::string file = dir_ / "big.txt";
  WriteBytes(file, "");
  // 5 × 1024³ + 3 = 5368709123 bytes, more than a 32-bit value holds; truncate makes the file
  // sparse, so no data is written to disk.
  const std::uint64_t size = 5ull * 1024 * 1024 * 1024 + 3;
  ASSERT_EQ(0, truncate(file.c_str(), static_cast<off_t>(size)));  // sparse
  ASSERT_TRUE(Reader().Open(file));
  EXPECT_EQ(size, Reader().FileSize);
}

// Many refills: lines cut at every kind of place by a refill of the line buffer and by the
// end of a chunk of the file; a line buffer of a chunk or more is filled by the file
// directly once the read-ahead is spent.
TEST_F(CFileInTest, ManyRefillsMatchASimpleSplit) {
  std::string content;
  std::vector<Line> expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line(static_cast<std::size_t>((i * 37) % 700), static_cast<char>('a' + i % 26));
    if (i % 5 == 0) line += '\r';  // CR CR LF: under CRLF the line keeps one CR
    content += line + "\r\n";
    expected.push_back({line, false});
  }
  // Each size sets options_ and drops the reader, so ReadAll builds a new reader with that buffer
  // size.
  for (std::int32_t kb : {1, 63, 64, 100}) {
    SCOPED_TRACE("INBUF=" + std::to_string(kb));
    options_.buffer_kb = kb;
    reader_.reset();
    std::vector<Line> lines;
    ASSERT_TRUE(ReadAll(content, CRLF, &lines));
    ASSERT_EQ(expected.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(expected[i].bytes, lines[i].bytes) << "line " << i + 1;
    }
  }
}

// The file is read a chunk at a time whatever the line buffer's size; a failing read ends
// the reading with the reader's message after the lines of the chunks before it.
TEST_F(CFileInTest, ReadsInChunks) {
  FakeFileSystem files;
  std::string content;
  // Each line is 98 'r's plus CR LF, exactly 100 bytes, so content grows to 300000 bytes, which is
  // 3000 lines.
  for (int i = 0; content.size() < 300000; ++i) content += std::string(98, 'r') + "\r\n";
  files.AddFile("/in.txt", content);
  // Lines wholly inside the first chunk; when the second read fails, only these lines are
  // delivered.
  const int whole_lines_in_a_chunk = static_cast<int>(CFile::kChunkBytes / 100);
  struct Row {
    const char* name;
    int failing_read;  // 0: none
    int lines;
    int reads;
  };
  // Rounded-up division, so a partial last chunk counts as one more read.
  const int chunks =
      static_cast<int>((content.size() + CFile::kChunkBytes - 1) / CFile::kChunkBytes);
  const Row rows[] = {
      {"whole file: one read per chunk and one that finds the end", 0,
       static_cast<int>(content.size() / 100), chunks + 1},
      {"the second read fails", 2, whole_lines_in_a_chunk, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.boxes.clear();
    CFileIn reader(files, options_, &msg_);
    // The file system counts reads over all rows, so only the difference from this point is
    // compared.
    const int before = files.Faults().Uses(FsCall::kRead);
    // FailAt(kRead, 2) makes the second read after this point fail, which is the row "the second
    // read fails".
    if (row.failing_read > 0) files.Faults().FailAt(FsCall::kRead, row.failing_read);
    ASSERT_TRUE(reader.Open("/in.txt"));
    int lines = 0;
    bool ok = true;
    while ((ok = reader.ReadLine(CRLF)) && !reader.AtEnd) {
      ASSERT_EQ(std::string(98, 'r'), std::string(reader.LineStart, reader.LineLength));
      ++lines;
    }
    EXPECT_EQ(row.failing_read == 0, ok);
    EXPECT_EQ(row.lines, lines);
    EXPECT_EQ(row.reads, files.Faults().Uses(FsCall::kRead) - before);
    EXPECT_EQ(row.failing_read == 0 ? std::vector<std::string>{}
                                    : std::vector<std::string>{"/in.txt が読み込めません"},
              ui_.Texts());
    // Clearing the fault keeps it from carrying over to the next row, which also opens /in.txt.
    files.Faults().Clear();
  }
}

}  // namespace
