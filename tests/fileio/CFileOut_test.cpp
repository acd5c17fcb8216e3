#include "fileio/CFileOut.h"

#include <gtest/gtest.h>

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

class CFileOutTest : public testing::Test {
 protected:
  CFileOutTest() : msg_(&ui_) {}

  std::string Question(int line, int present_kb) {
    return "【出力】" + file_ + " の\n" + std::to_string(line) +
           "行目の長さが現在のバッファの大きさ(" + std::to_string(present_kb) +
           "K)を超えました\nもう1Kバッファを増やして処理を続けますか？\n"
           "「いいえ」を選択するとここで処理を中止します";
  }

  TempDir dir_;
  std::string file_ = dir_ / "out.txt";
  FakeUi ui_;
  CMsg msg_;
  GrowthQuestion growth_{&msg_, Charset::Cp932()};
  CFileOut writer_{FileSystem::Default(Charset::Cp932()), BufferOptions{1, &growth_}, &msg_};
};

TEST_F(CFileOutTest, NothingReachesTheFileBeforeAChunkIsFull) {
  const std::string line(100, 'a');
  ASSERT_TRUE(writer_.Open(file_));
  std::string lines;
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(writer_.Write(line.data(), line.size()));
    ASSERT_TRUE(writer_.WriteLineEnd(CRLF));
    lines += line + "\r\n";
  }
  // The eleventh line did not fit the 1 KB line buffer: the ten before it moved on to the
  // write-behind, and the line buffer holds the eleventh alone.
  EXPECT_EQ("", ReadBytes(file_));
  EXPECT_EQ(writer_.BufferStart() + 102, writer_.WritePos);
  EXPECT_EQ(11, writer_.LineCount);
  EXPECT_TRUE(writer_.FlushAndClose());
  EXPECT_EQ(lines, ReadBytes(file_));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CFileOutTest, ALineThatReachesTheBufferEndAsks) {
  struct Row {
    const char* name;
    std::size_t length;
    std::vector<int> answers;
    bool ok;
    std::vector<std::string> questions;
  };
  const Row rows[] = {
      {"1021 bytes and CR LF fit", 1021, {}, true, {}},
      {"1022 bytes and CR LF: declined", 1022, {kAnswerNo}, false, {Question(1, 1)}},
      {"1022 bytes and CR LF: enlarged", 1022, {kAnswerYes}, true, {Question(1, 1)}},
      {"a line of three steps asks twice",
       2500,
       {kAnswerYes, kAnswerYes},
       true,
       {Question(1, 1), Question(1, 2)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.boxes.clear();
    ui_.answers.assign(row.answers.begin(), row.answers.end());
    const std::string line(row.length, 'b');
    ASSERT_TRUE(writer_.Open(file_));
    bool ok = writer_.Write(line.data(), line.size()) && writer_.WriteLineEnd(CRLF);
    EXPECT_EQ(row.ok, ok);
    EXPECT_EQ(row.questions, ui_.Texts());
    for (const FakeUi::Box& box : ui_.boxes) {
      EXPECT_TRUE(box.question);
      EXPECT_EQ(MsgKind::Warning, box.kind);
    }
    writer_.FlushAndClose();
    EXPECT_EQ(row.ok ? line + "\r\n" : "", ReadBytes(file_));
  }
}

TEST_F(CFileOutTest, QuestionNumbersTheLineBeingWritten) {
  ui_.answers = {kAnswerNo};
  ASSERT_TRUE(writer_.Open(file_));
  ASSERT_TRUE(writer_.Write("x", 1));
  ASSERT_TRUE(writer_.WriteLineEnd(LF));
  const std::string line(1100, 'c');
  EXPECT_FALSE(writer_.Write(line.data(), line.size()));
  EXPECT_EQ(std::vector<std::string>{Question(2, 1)}, ui_.Texts());
  // The completed line is kept for the file.
  EXPECT_TRUE(writer_.FlushAndClose());
  EXPECT_EQ("x\n", ReadBytes(file_));
}

TEST_F(CFileOutTest, NoQuestionWithoutMessages) {
  msg_.Enabled = false;
  ui_.answers = {kAnswerYes};
  ASSERT_TRUE(writer_.Open(file_));
  const std::string line(1024, 'd');
  EXPECT_FALSE(writer_.Write(line.data(), line.size()));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CFileOutTest, LineEndsAndEndLine) {
  struct Row {
    const char* name;
    LineEnd kind;
    bool endLine;  // complete the second line with EndLine instead
    std::string expected;
  };
  const Row rows[] = {
      {"LF", LF, false, "a\nb\n"},
      {"CR", CR, false, "a\rb\r"},
      {"CRLF", CRLF, false, "a\r\nb\r\n"},
      {"CRCRLF writes one CR", CRCRLF, false, "a\r\nb\r\n"},
      {"EndLine writes no line end", CRLF, true, "a\r\nb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(writer_.Open(file_));
    ASSERT_TRUE(writer_.Write("a", 1));
    ASSERT_TRUE(writer_.WriteLineEnd(row.kind));
    ASSERT_TRUE(writer_.Write("b", 1));
    if (row.endLine) {
      writer_.EndLine();
    } else {
      ASSERT_TRUE(writer_.WriteLineEnd(row.kind));
    }
    EXPECT_EQ(2, writer_.LineCount);
    writer_.FlushAndClose();
    EXPECT_EQ(row.expected, ReadBytes(file_));
  }
}

TEST_F(CFileOutTest, CloseDropsTheUnfinishedLine) {
  ASSERT_TRUE(writer_.Open(file_));
  ASSERT_TRUE(writer_.Write("kept", 4));
  ASSERT_TRUE(writer_.WriteLineEnd(LF));
  ASSERT_TRUE(writer_.Write("dropped", 7));
  writer_.FlushAndClose();
  EXPECT_EQ("kept\n", ReadBytes(file_));
  writer_.FlushAndClose();  // nothing open: nothing happens

  // Only bytes never completed: nothing is written at all.
  ASSERT_TRUE(writer_.Open(file_));
  ASSERT_TRUE(writer_.Write("partial", 7));
  writer_.FlushAndClose();
  EXPECT_EQ("", ReadBytes(file_));

  // The dropped bytes do not reach the next file either.
  ASSERT_TRUE(writer_.Open(file_));
  EXPECT_EQ(writer_.BufferStart(), writer_.WritePos);
  ASSERT_TRUE(writer_.Write("next", 4));
  writer_.EndLine();
  writer_.FlushAndClose();
  EXPECT_EQ("next", ReadBytes(file_));
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CFileOutTest, ResizeKeepsTheBufferedOutput) {
  ASSERT_TRUE(writer_.Open(file_));
  ASSERT_TRUE(writer_.Write("line", 4));
  ASSERT_TRUE(writer_.WriteLineEnd(LF));
  ASSERT_TRUE(writer_.Write("open", 4));
  ASSERT_TRUE(writer_.Resize(3 * 1024));
  EXPECT_EQ(3072u, writer_.Capacity);
  EXPECT_EQ(writer_.BufferStart() + 3072, writer_.DataEnd);
  EXPECT_EQ(writer_.BufferStart() + 9, writer_.WritePos);
  EXPECT_EQ(writer_.BufferStart() + 5, writer_.LineMark);
  EXPECT_EQ(std::string("line\nopen") + std::string(3072 - 9, '\0'),
            std::string(writer_.BufferStart(), 3072));

  // A size the 32-bit capacity cannot hold is refused, nothing changes.
  EXPECT_FALSE(writer_.Resize(CFile::kMaxCapacity + 1));
  EXPECT_EQ(std::vector<std::string>{"バッファが確保できません"}, ui_.Texts());
  EXPECT_EQ(3072u, writer_.Capacity);
  ASSERT_TRUE(writer_.WriteLineEnd(LF));
  writer_.FlushAndClose();
  EXPECT_EQ("line\nopen\n", ReadBytes(file_));
}

TEST_F(CFileOutTest, WriteErrorIsReportedAtEveryFlush) {
  ASSERT_TRUE(writer_.Open("/dev/full"));
  const std::string line(600, 'e');
  ASSERT_TRUE(writer_.Write(line.data(), line.size()));
  ASSERT_TRUE(writer_.WriteLineEnd(LF));
  ASSERT_TRUE(writer_.Write(line.data(), line.size()));  // the first line moves behind
  ASSERT_TRUE(writer_.WriteLineEnd(LF));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_FALSE(writer_.Flush());
  const std::string refused = "/dev/full に書き出せません";
  EXPECT_EQ(std::vector<std::string>{refused}, ui_.Texts());
  EXPECT_EQ(MsgKind::Error, ui_.boxes[0].kind);
  // Nothing is reported as written afterwards.
  EXPECT_FALSE(writer_.Flush());
  EXPECT_FALSE(writer_.Sync());
  EXPECT_FALSE(writer_.FlushAndClose());
  EXPECT_EQ((std::vector<std::string>{refused, refused, refused, refused}), ui_.Texts());
}

TEST_F(CFileOutTest, SyncWritesTheCompleteLines) {
  ASSERT_TRUE(writer_.Open(file_));
  ASSERT_TRUE(writer_.Write("a", 1));
  ASSERT_TRUE(writer_.WriteLineEnd(CRLF));
  ASSERT_TRUE(writer_.Write("b", 1));
  EXPECT_TRUE(writer_.Sync());
  EXPECT_EQ("a\r\n", ReadBytes(file_));
  ASSERT_TRUE(writer_.WriteLineEnd(CRLF));
  writer_.FlushAndClose();
  EXPECT_EQ("a\r\nb\r\n", ReadBytes(file_));
}

TEST_F(CFileOutTest, OpenReplacesButOpenNewNeverDoes) {
  WriteBytes(file_, "user data");
  ASSERT_FALSE(writer_.OpenNew(file_));
  EXPECT_EQ("user data", ReadBytes(file_));
  EXPECT_EQ(std::vector<std::string>{file_ + " が開けません"}, ui_.Texts());

  ASSERT_TRUE(writer_.Open(file_));
  EXPECT_EQ("", ReadBytes(file_));
  writer_.FlushAndClose();

  const std::string fresh = dir_ / "fresh.txt";
  ASSERT_TRUE(writer_.OpenNew(fresh));
  ASSERT_TRUE(writer_.Write("z", 1));
  writer_.EndLine();
  writer_.FlushAndClose();
  EXPECT_EQ("z", ReadBytes(fresh));
}

TEST_F(CFileOutTest, OpenFlushesTheOpenFileFirst) {
  const std::string second = dir_ / "second.txt";
  ASSERT_TRUE(writer_.Open(file_));
  ASSERT_TRUE(writer_.Write("first", 5));
  writer_.EndLine();
  ASSERT_TRUE(writer_.Open(second));
  EXPECT_EQ("first", ReadBytes(file_));
  EXPECT_EQ(0, writer_.LineCount);
  EXPECT_EQ(nullptr, writer_.LineMark);
}

// Writes through the in-memory file system, which counts them and can refuse one.
class CFileOutChunkTest : public testing::Test {
 protected:
  CFileOutChunkTest() : msg_(&ui_) {}

  // A new writer with a buffer of kb kilobytes.
  void UseBufferKb(std::int32_t kb) { writer_.emplace(files_, BufferOptions{kb, nullptr}, &msg_); }

  // Writes 2,000 lines of 102 bytes (about three chunks) until a call fails; returns the
  // bytes of the lines completed. Records the size of every write to the file.
  std::string WriteLines() {
    const std::string line(100, 'a');
    std::string completed;
    int writes = files_.Faults().Uses(FsCall::kWrite);
    std::size_t size = 0;
    for (int i = 0; i < 2000; ++i) {
      if (!writer_->Write(line.data(), line.size()) || !writer_->WriteLineEnd(CRLF)) break;
      completed += line + "\r\n";
      if (files_.Faults().Uses(FsCall::kWrite) == writes) continue;
      writes = files_.Faults().Uses(FsCall::kWrite);
      const std::string now = files_.Contents(kName);
      written_.push_back(now.size() - size);
      size = now.size();
    }
    return completed;
  }

  static constexpr const char* kName = "/out.txt";
  FakeFileSystem files_;
  FakeUi ui_;
  CMsg msg_;
  std::optional<CFileOut> writer_;
  std::vector<std::size_t> written_;  // bytes per write before the close
};

// Whatever the line buffer's size, the file gets writes of about a chunk, each ending with
// a completed line, and the rest at the close.
TEST_F(CFileOutChunkTest, CompletedLinesGoOutInChunks) {
  for (std::int32_t kb : {1, 4, 100}) {
    SCOPED_TRACE("OUTBUF=" + std::to_string(kb));
    UseBufferKb(kb);
    written_.clear();
    ASSERT_TRUE(writer_->Open(kName));
    const std::string completed = WriteLines();
    EXPECT_EQ(2000u * 102, completed.size());
    EXPECT_GE(written_.size(), 1u);
    EXPECT_LE(written_.size(), 3u);
    for (std::size_t bytes : written_) {
      EXPECT_GE(bytes, CFile::kChunkBytes - 1024);
      EXPECT_EQ(0u, bytes % 102);
    }
    EXPECT_TRUE(writer_->FlushAndClose());
    EXPECT_EQ(completed, files_.Contents(kName));
  }
  EXPECT_TRUE(ui_.boxes.empty());
}

// A refused write shows the writer's message and keeps its bytes: written again later, the
// file gets every completed line once and in order, never a part of a line; a refusal at
// the close fails the close.
TEST_F(CFileOutChunkTest, ARefusedWriteKeepsItsLines) {
  UseBufferKb(1);
  for (int failing : {1, 2, 3, 4}) {
    SCOPED_TRACE("write #" + std::to_string(failing) + " fails");
    ui_.boxes.clear();
    ASSERT_TRUE(writer_->Open(kName));
    files_.Faults().FailAt(FsCall::kWrite, failing);
    const std::string completed = WriteLines();
    const bool closed = writer_->FlushAndClose();
    EXPECT_EQ(std::vector<std::string>{"/out.txt に書き出せません"}, ui_.Texts());
    const std::string contents = files_.Contents(kName);
    EXPECT_EQ(0u, contents.size() % 102);
    if (failing < 4) {
      // The refusal stopped the writing; the close wrote everything completed.
      EXPECT_LT(completed.size(), 2000u * 102);
      EXPECT_TRUE(closed);
      EXPECT_EQ(completed, contents);
    } else {
      EXPECT_FALSE(closed);
      EXPECT_EQ(completed.substr(0, contents.size()), contents);
      EXPECT_LT(contents.size(), completed.size());
    }
    files_.Faults().Clear();
  }
}

}  // namespace
