#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace {

TEST(FileSystemTest, ExistenceChecks) {
  TempDir dir;
  WriteBytes(dir / "file", "x");
  ASSERT_EQ(0, mkdir((dir / "folder").c_str(), 0777));
  ASSERT_EQ(0, symlink((dir / "file").c_str(), (dir / "file-link").c_str()));
  ASSERT_EQ(0, symlink((dir / "folder").c_str(), (dir / "folder-link").c_str()));
  ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0666));
  struct Row {
    const char* name;
    bool file;
    bool folder;
  };
  const Row rows[] = {
      {"file", true, false},        {"folder", false, true}, {"file-link", true, false},
      {"folder-link", false, true}, {"fifo", false, false},  {"missing", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.file, fs::FileExists(dir / row.name));
    EXPECT_EQ(row.folder, fs::DirectoryExists(dir / row.name));
  }
}

TEST(FileSystemTest, ForceDirectoriesCreatesMissingParents) {
  TempDir dir;
  EXPECT_TRUE(fs::ForceDirectories(dir / "a/b/c"));
  EXPECT_TRUE(fs::DirectoryExists(dir / "a/b/c"));
  EXPECT_TRUE(fs::ForceDirectories(dir / "a/b/c/"));  // already there
  EXPECT_TRUE(fs::ForceDirectories(dir / "a//d/"));

  WriteBytes(dir / "plain", "x");
  EXPECT_FALSE(fs::ForceDirectories(dir / "plain/sub"));
  EXPECT_FALSE(fs::ForceDirectories(""));
}

TEST(FileSystemTest, RenameNeverReplaces) {
  TempDir dir;
  WriteBytes(dir / "from", "new");
  WriteBytes(dir / "to", "old");
  EXPECT_FALSE(fs::RenameNoReplace(dir / "from", dir / "to"));
  EXPECT_EQ(fs::Error::Exists, fs::LastError());
  EXPECT_EQ("new", ReadBytes(dir / "from"));
  EXPECT_EQ("old", ReadBytes(dir / "to"));

  ASSERT_TRUE(fs::DeleteFile(dir / "to"));
  EXPECT_FALSE(PathExists(dir / "to"));
  EXPECT_TRUE(fs::RenameNoReplace(dir / "from", dir / "to"));
  EXPECT_EQ("new", ReadBytes(dir / "to"));
  EXPECT_FALSE(PathExists(dir / "from"));

  EXPECT_FALSE(fs::RenameNoReplace(dir / "from", dir / "again"));
  EXPECT_EQ(fs::Error::NotFound, fs::LastError());
  EXPECT_FALSE(fs::DeleteFile(dir / "from"));
  EXPECT_EQ(fs::Error::NotFound, fs::LastError());
}

TEST(FileSystemTest, SameFile) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "x");
  WriteBytes(dir / "other.txt", "x");
  ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0777));
  ASSERT_EQ(0, symlink((dir / "in.txt").c_str(), (dir / "sym.txt").c_str()));
  ASSERT_EQ(0, link((dir / "in.txt").c_str(), (dir / "hard.txt").c_str()));
  struct Row {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  };
  const Row rows[] = {
      {"identical text", dir / "in.txt", dir / "in.txt", true},
      {"same after folding", dir / "sub/../in.txt", dir / "./in.txt", true},
      {"same text, missing file", dir / "none.txt", dir / "sub/../none.txt", true},
      {"symlink to the file", dir / "sym.txt", dir / "in.txt", true},
      {"hard link to the file", dir / "hard.txt", dir / "in.txt", true},
      {"another file", dir / "other.txt", dir / "in.txt", false},
      {"names differ only in case", dir / "IN.TXT", dir / "in.txt", false},
      {"both missing", dir / "none1.txt", dir / "none2.txt", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.same, fs::SameFile(row.a, row.b));
    EXPECT_EQ(row.same, fs::SameFile(row.b, row.a));
  }
}

enum class Opener { Reader, Writer, NewWriter };

int OpenAs(Opener how, const std::string& name) {
  switch (how) {
    case Opener::Reader:
      return fs::OpenShared(name);
    case Opener::Writer:
      return fs::CreateExclusive(name, false);
    case Opener::NewWriter:
      return fs::CreateExclusive(name, true);
  }
  return -1;
}

// Two opens of one file inside this process: OFD locks conflict between open files, so
// this is what two programs see.
TEST(FileSystemTest, ShareModes) {
  struct Row {
    const char* name;
    Opener first;
    Opener second;
    bool secondOpens;
    fs::Error error;      // of the second open when it fails
    std::string content;  // the file's content after both opens
  };
  const Row rows[] = {
      {"two readers share", Opener::Reader, Opener::Reader, true, fs::Error::None, "data"},
      {"no writer while reading", Opener::Reader, Opener::Writer, false, fs::Error::Sharing,
       "data"},
      {"no reader while writing", Opener::Writer, Opener::Reader, false, fs::Error::Sharing, ""},
      {"no second writer", Opener::Writer, Opener::Writer, false, fs::Error::Sharing, ""},
      {"new writer meets an existing file", Opener::Reader, Opener::NewWriter, false,
       fs::Error::Exists, "data"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string file = dir / "f.txt";
    WriteBytes(file, "data");
    int first = OpenAs(row.first, file);
    ASSERT_GE(first, 0);
    int second = OpenAs(row.second, file);
    EXPECT_EQ(row.secondOpens, second >= 0);
    if (second < 0) {
      EXPECT_EQ(row.error, fs::LastError());
    }
    EXPECT_EQ(row.content, ReadBytes(file));
    fs::Close(second);
    fs::Close(first);
    // Closing releases the lock.
    int again = fs::CreateExclusive(file, false);
    EXPECT_GE(again, 0);
    fs::Close(again);
  }
}

TEST(FileSystemTest, WriterLockSeenByAnotherProcess) {
  TempDir dir;
  const std::string file = dir / "f.txt";
  WriteBytes(file, "data");
  int reader = fs::OpenShared(file);
  ASSERT_GE(reader, 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = fs::CreateExclusive(file, false);
    _exit(fd < 0 && fs::LastError() == fs::Error::Sharing ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ("data", ReadBytes(file));
  fs::Close(reader);
}

TEST(FileSystemTest, OpenFailures) {
  TempDir dir;
  ASSERT_EQ(0, mkdir((dir / "folder").c_str(), 0777));
  EXPECT_EQ(-1, fs::OpenShared(dir / "missing"));
  EXPECT_EQ(fs::Error::NotFound, fs::LastError());
  EXPECT_EQ(-1, fs::OpenShared(dir / "folder"));
  EXPECT_EQ(fs::Error::Other, fs::LastError());
  EXPECT_EQ(-1, fs::CreateExclusive(dir / "folder", false));
  EXPECT_EQ(-1, fs::CreateExclusive(dir / "no/such/folder.txt", false));
  EXPECT_EQ(fs::Error::NotFound, fs::LastError());
}

TEST(FileSystemTest, ReadWriteSizeAndSync) {
  TempDir dir;
  const std::string file = dir / "f.txt";
  WriteBytes(file, "old content that must go");
  int out = fs::CreateExclusive(file, false);
  ASSERT_GE(out, 0);
  EXPECT_EQ(0, fs::Size(out));  // replaced by an empty file
  ASSERT_TRUE(fs::Write(out, "hello", 5));
  EXPECT_TRUE(fs::Sync(out));
  EXPECT_EQ(5, fs::Size(out));
  fs::Close(out);

  int in = fs::OpenShared(file);
  ASSERT_GE(in, 0);
  char buffer[16];
  std::size_t got = 99;
  ASSERT_TRUE(fs::Read(in, buffer, sizeof buffer, &got));
  EXPECT_EQ("hello", std::string(buffer, got));
  ASSERT_TRUE(fs::Read(in, buffer, sizeof buffer, &got));
  EXPECT_EQ(0u, got);
  EXPECT_FALSE(fs::Write(in, "x", 1));  // opened for reading only
  fs::Close(in);
}

TEST(FileSystemTest, NamesAreConvertedFromCp932) {
  TempDir dir;
  const std::string cp932_name = dir / "\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt
  int fd = fs::CreateExclusive(cp932_name, true);
  ASSERT_GE(fd, 0);
  fs::Close(fd);
  EXPECT_TRUE(PathExists(dir / "テスト.txt"));
  EXPECT_TRUE(fs::FileExists(cp932_name));
  EXPECT_TRUE(fs::RenameNoReplace(cp932_name, dir / "\x95\x5C.txt"));  // 表.txt
  EXPECT_TRUE(PathExists(dir / "表.txt"));
}

}  // namespace
