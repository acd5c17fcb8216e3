// What the reader and the writer share: opening with exclusive access, the messages, and
// the buffer that lives across files.
#include "fileio/CFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/GrowthQuestion.h"
#include "fileio/CFileIn.h"
#include "fileio/CFileOut.h"
#include "platform/Charset.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

// The prefix put before the open error when another open handle holds the file, as the sharing
// tests below expect.
const std::string kPrefix = "［排他制御］ 他のプログラムが使用中のため\n";

class CFileTest : public testing::Test {
 protected:
  CFileTest() : msg_(&ui_) {}

  TempDir dir_;
  FakeUi ui_;
  CMsg msg_;
  GrowthQuestion growth_{&msg_, Charset::Cp932()};
  // A 4 KB buffer to start with; BufferLivesAcrossOpens checks its Capacity of 4096.
  BufferOptions options_{4, &growth_};
};

// Each FileError gives exactly one Error box that is not a question; the file name is set as CP932
// bytes and must appear converted in the text.
TEST_F(CFileTest, Messages) {
  CFileIn file(FileSystem::Default(Charset::Cp932()), options_, &msg_);
  file.FileName = "/d/\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt in CP932
  file.Capacity = 8192;
  struct Row {
    FileError error;
    std::string prefix;
    std::string text;
  };
  const Row rows[] = {
      {FileError::kCannotOpen, "", "/d/テスト.txt が開けません"},
      {FileError::kCannotOpen, kPrefix, kPrefix + "/d/テスト.txt が開けません"},
      {FileError::kNoBuffer, "", "バッファが確保できません"},
      {FileError::kTooLarge, "", "/d/テスト.txt のサイズが大きすぎます"},
      {FileError::kCannotRead, "", "/d/テスト.txt が読み込めません"},
      {FileError::kCannotWrite, "", "/d/テスト.txt に書き出せません"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    ui_.boxes.clear();
    file.ReportFileError(row.error, row.prefix);
    ASSERT_EQ(1u, ui_.boxes.size());
    EXPECT_EQ(row.text, ui_.boxes[0].text);
    EXPECT_EQ(MsgKind::Error, ui_.boxes[0].kind);
    EXPECT_FALSE(ui_.boxes[0].question);
  }

  // Without a reporter, or with messages off, nothing is shown.
  ui_.boxes.clear();
  // No reporter: the call must show nothing.
  CFileIn silent(FileSystem::Default(Charset::Cp932()), options_, nullptr);
  silent.ReportFileError(FileError::kCannotRead);
  // With messages off, even the reader that has a reporter shows nothing.
  msg_.Enabled = false;
  file.ReportFileError(FileError::kCannotRead);
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(CFileTest, OpenErrors) {
  ASSERT_EQ(0, mkdir((dir_ / "folder").c_str(), 0777));
  struct Row {
    const char* name;
    std::string file;
    bool reader;
  };
  const Row rows[] = {
      {"missing input", dir_ / "missing.txt", true},
      {"a folder as input", dir_ / "folder", true},
      {"a folder as output", dir_ / "folder", false},
      {"output in a missing folder", dir_ / "none/out.txt", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.boxes.clear();
    CFileIn in(FileSystem::Default(Charset::Cp932()), options_, &msg_);
    CFileOut out(FileSystem::Default(Charset::Cp932()), options_, &msg_);
    // Both readers and writers are opened through the CFile reference, so the same Open checks
    // apply to each.
    CFile& file = row.reader ? static_cast<CFile&>(in) : out;
    EXPECT_FALSE(file.Open(row.file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(std::vector<std::string>{row.file + " が開けません"}, ui_.Texts());
    if (row.reader) {
      // A failed open leaves the reader at its end, and a later ReadLine fails because nothing is
      // open.
      EXPECT_TRUE(in.AtEnd);
      EXPECT_FALSE(in.ReadLine(CRLF));  // not open
    }
  }
}

TEST_F(CFileTest, OpenWithoutPermission) {
  // A process with effective user id 0 can open the file despite its permissions, so the test
  // would not fail as expected.
  if (geteuid() == 0) GTEST_SKIP() << "root may open every file";
  const std::string file = dir_ / "locked.txt";
  WriteBytes(file, "secret");
  // Mode 0 removes every permission, so both reading and writing must be refused.
  ASSERT_EQ(0, chmod(file.c_str(), 0));
  CFileIn in(FileSystem::Default(Charset::Cp932()), options_, &msg_);
  CFileOut out(FileSystem::Default(Charset::Cp932()), options_, &msg_);
  EXPECT_FALSE(in.Open(file));
  EXPECT_FALSE(out.Open(file));
  EXPECT_EQ((std::vector<std::string>{file + " が開けません", file + " が開けません"}),
            ui_.Texts());
}

// A writer and a reader meeting on one file, as two programs would.
TEST_F(CFileTest, SharingViolation) {
  struct Row {
    const char* name;
    bool readerFirst;
    std::string contentAfter;
  };
  // Opened first, the reader keeps the writer from truncating the file, so "data" stays. Opened
  // first, the writer has already emptied the file by the time the reader is refused.
  const Row rows[] = {
      {"output of a file being read", true, "data"},
      {"input of a file being written", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.boxes.clear();
    const std::string file = dir_ / "shared.txt";
    WriteBytes(file, "data");
    CFileIn in(FileSystem::Default(Charset::Cp932()), options_, &msg_);
    CFileOut out(FileSystem::Default(Charset::Cp932()), options_, &msg_);
    CFile& first = row.readerFirst ? static_cast<CFile&>(in) : out;
    CFile& second = row.readerFirst ? static_cast<CFile&>(out) : in;
    ASSERT_TRUE(first.Open(file));
    EXPECT_FALSE(second.Open(file));
    EXPECT_EQ(std::vector<std::string>{kPrefix + file + " が開けません"}, ui_.Texts());
    EXPECT_EQ(row.contentAfter, ReadBytes(file));
    // Closing the first handle releases the file, so the second open now succeeds.
    first.Close();
    EXPECT_TRUE(second.Open(file));  // free again
  }
}

TEST_F(CFileTest, SharingViolationAcrossProcesses) {
  const std::string file = dir_ / "shared.txt";
  WriteBytes(file, "data");
  CFileIn in(FileSystem::Default(Charset::Cp932()), options_, &msg_);
  ASSERT_TRUE(in.Open(file));
  // The child process tries to open the file for writing while the parent holds it open for
  // reading. Only its exit status returns the result, 0 meaning refused with the expected message.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FakeUi ui;
    CMsg msg(&ui);
    CFileOut out(FileSystem::Default(Charset::Cp932()), options_, &msg);
    bool refused =
        !out.Open(file) && ui.Texts() == std::vector<std::string>{kPrefix + file + " が開けません"};
    // _exit ends the child at once, without running the parent's test teardown or exit handlers in
    // the copied process.
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child's refused open left the contents alone, and the parent's reader still reads them
  // whole.
  EXPECT_EQ("data", ReadBytes(file));
  ASSERT_TRUE(in.ReadLine(CRLF));
  EXPECT_EQ("data", std::string(in.LineStart, in.LineLength));
}

TEST_F(CFileTest, BufferLivesAcrossOpens) {
  options_.buffer_kb = 4;
  const std::string long_file = dir_ / "long.txt";
  const std::string short_file = dir_ / "short.txt";
  WriteBytes(long_file, std::string(5000, 'L') + "\r\n");
  WriteBytes(short_file, "s\r\n");
  CFileIn in(FileSystem::Default(Charset::Cp932()), options_, &msg_);

  ASSERT_TRUE(in.Open(long_file));
  EXPECT_EQ(4096u, in.Capacity);
  EXPECT_EQ(4096u, in.BufferSize());
  ui_.answers = {kAnswerYes};
  // The 5000-byte line does not fit 4096 bytes; one yes answer grows Capacity to 8192.
  ASSERT_TRUE(in.ReadLine(CRLF));
  EXPECT_EQ(5000u, in.LineLength);
  EXPECT_EQ(8192u, in.Capacity);
  const char* grown = in.BufferStart();

  // Reopening resets Capacity to the 4 KB start, but the 8192-byte allocation stays at the same
  // address, with its first 4096 bytes zeroed.
  ASSERT_TRUE(in.Open(short_file));
  EXPECT_EQ(4096u, in.Capacity);
  EXPECT_EQ(8192u, in.BufferSize());
  EXPECT_EQ(grown, in.BufferStart());
  EXPECT_EQ(std::string(4096, '\0'), std::string(in.BufferStart(), 4096));
  // The old line still lies beyond Capacity; growing over it gives zero bytes.
  ASSERT_TRUE(in.GrowBuffer(6000));
  EXPECT_EQ(std::string(6000, '\0'), std::string(in.BufferStart(), 6000));
  EXPECT_EQ(8192u, in.BufferSize());
}

TEST_F(CFileTest, BufferSizeBeyond32Bits) {
  // 4 GB does not fit the 32-bit Capacity: the buffer cannot be obtained.
  options_.buffer_kb = 4 * 1024 * 1024;
  WriteBytes(dir_ / "in.txt", "x");
  CFileIn in(FileSystem::Default(Charset::Cp932()), options_, &msg_);
  EXPECT_FALSE(in.Open(dir_ / "in.txt"));
  EXPECT_TRUE(in.AtEnd);
  EXPECT_EQ(std::vector<std::string>{"4194304 のバッファが確保できません"}, ui_.Texts());
}

TEST_F(CFileTest, BaseOpenDoesNothing) {
  CFile file(FileSystem::Default(Charset::Cp932()), options_, &msg_);
  // CFile's own Open reports success without opening anything, even for a missing file.
  EXPECT_TRUE(file.Open(dir_ / "missing"));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(1024u, file.Capacity);
  // Growing fails while no buffer exists; after CreateBuffer, Capacity becomes exactly the 3000
  // asked for, all zero bytes.
  EXPECT_FALSE(file.GrowBuffer(2048));  // no buffer yet
  ASSERT_TRUE(file.CreateBuffer());
  ASSERT_TRUE(file.GrowBuffer(3000));
  EXPECT_EQ(3000u, file.Capacity);
  EXPECT_EQ(std::string(3000, '\0'), std::string(file.BufferStart(), 3000));
}

}  // namespace
