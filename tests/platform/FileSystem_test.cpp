// The file system's contract, one table run on both the POSIX file system (in a temporary
// folder) and the tests' in-memory fake, so that a test passing on the fake means the same
// on the disk. What only the disk has (links, fifos, other processes, CP932 names) and what
// only the fake has (planned faults, a disk size) follow.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Charset.h"
#include "platform/Path.h"
#include "platform/PosixFileSystem.h"
#include "support/FakeFileSystem.h"
#include "support/TempDir.h"

namespace {

using Error = FileSystem::Error;

// A folder to work in on one of the two file systems.
class Bench {
 public:
  virtual ~Bench() = default;
  virtual FileSystem& Files() = 0;
  /// The folder, with a trailing '/'.
  virtual std::string Dir() const = 0;
  virtual void Put(const std::string& name, const std::string& bytes) = 0;
  virtual std::string Get(const std::string& name) const = 0;
  virtual bool Exists(const std::string& name) const = 0;
  std::string operator/(const std::string& name) const { return Dir() + name; }
};

class PosixBench : public Bench {
 public:
  FileSystem& Files() override { return files_; }
  std::string Dir() const override { return dir_.Path(); }
  void Put(const std::string& name, const std::string& bytes) override { WriteBytes(name, bytes); }
  std::string Get(const std::string& name) const override { return ReadBytes(name); }
  bool Exists(const std::string& name) const override { return PathExists(name); }

 private:
  TempDir dir_;
  PosixFileSystem files_{Charset::Cp932()};
};

class FakeBench : public Bench {
 public:
  FakeBench() { files_.AddFolder(Dir()); }
  FileSystem& Files() override { return files_; }
  std::string Dir() const override { return "/bench/"; }
  void Put(const std::string& name, const std::string& bytes) override {
    files_.AddFile(name, bytes);
  }
  std::string Get(const std::string& name) const override { return files_.Contents(name); }
  bool Exists(const std::string& name) const override { return files_.Has(name); }

 private:
  FakeFileSystem files_;
};

class FileSystemContractTest : public testing::TestWithParam<const char*> {
 protected:
  FileSystemContractTest() {
    if (std::string(GetParam()) == "posix") {
      bench_ = std::make_unique<PosixBench>();
    } else {
      bench_ = std::make_unique<FakeBench>();
    }
  }
  Bench& bench() { return *bench_; }
  FileSystem& files() { return bench_->Files(); }

 private:
  std::unique_ptr<Bench> bench_;
};

INSTANTIATE_TEST_SUITE_P(Both, FileSystemContractTest, testing::Values("posix", "fake"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           return std::string(param_info.param);
                         });

TEST_P(FileSystemContractTest, ExistenceChecks) {
  bench().Put(bench() / "file", "x");
  ASSERT_TRUE(files().CreateFolder(bench() / "folder", nullptr));
  struct Row {
    const char* name;
    bool file;
    bool folder;
  };
  const Row rows[] = {
      {"file", true, false},    {"file/", false, false},   {"folder", false, true},
      {"folder/", false, true}, {"missing", false, false}, {"file/inside", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.file, files().FileExists(bench() / row.name));
    EXPECT_EQ(row.folder, files().DirectoryExists(bench() / row.name));
  }
}

TEST_P(FileSystemContractTest, ForceDirectoriesCreatesMissingParents) {
  EXPECT_TRUE(files().ForceDirectories(bench() / "a/b/c"));
  EXPECT_TRUE(files().DirectoryExists(bench() / "a/b/c"));
  EXPECT_TRUE(files().ForceDirectories(bench() / "a/b/c/"));  // already there
  EXPECT_TRUE(files().ForceDirectories(bench() / "a//d/"));
  EXPECT_TRUE(files().DirectoryExists(bench() / "a/d"));

  bench().Put(bench() / "plain", "x");
  Error why = Error::kNone;
  EXPECT_FALSE(files().ForceDirectories(bench() / "plain/sub", &why));
  EXPECT_NE(Error::kNone, why);
  EXPECT_FALSE(files().ForceDirectories(""));
  EXPECT_FALSE(files().CreateFolder(bench() / "plain", &why));
  EXPECT_EQ(Error::kExists, why);
  EXPECT_FALSE(files().CreateFolder(bench() / "none/sub", &why));
  EXPECT_EQ(Error::kNotFound, why);
}

TEST_P(FileSystemContractTest, RenameNeverReplaces) {
  bench().Put(bench() / "from", "new");
  bench().Put(bench() / "to", "old");
  Error why = Error::kNone;
  EXPECT_FALSE(files().RenameNoReplace(bench() / "from", bench() / "to", &why));
  EXPECT_EQ(Error::kExists, why);
  EXPECT_EQ("new", bench().Get(bench() / "from"));
  EXPECT_EQ("old", bench().Get(bench() / "to"));

  ASSERT_TRUE(files().DeleteFile(bench() / "to", nullptr));
  EXPECT_FALSE(bench().Exists(bench() / "to"));
  EXPECT_TRUE(files().RenameNoReplace(bench() / "from", bench() / "to", nullptr));
  EXPECT_EQ("new", bench().Get(bench() / "to"));
  EXPECT_FALSE(bench().Exists(bench() / "from"));

  why = Error::kNone;
  EXPECT_FALSE(files().RenameNoReplace(bench() / "from", bench() / "again", &why));
  EXPECT_EQ(Error::kNotFound, why);
  why = Error::kNone;
  EXPECT_FALSE(files().RenameNoReplace(bench() / "to", bench() / "none/to", &why));
  EXPECT_EQ(Error::kNotFound, why);
  why = Error::kNone;
  EXPECT_FALSE(files().DeleteFile(bench() / "from", &why));
  EXPECT_EQ(Error::kNotFound, why);
}

// Two names swap in one step; each open file stays the file it was. A missing partner
// changes nothing.
TEST_P(FileSystemContractTest, RenameExchangeSwapsTwoNames) {
  bench().Put(bench() / "a", "first");
  bench().Put(bench() / "b", "second");
  const int reader = files().OpenShared(bench() / "a", nullptr);
  ASSERT_NE(FileSystem::kNoFile, reader);
  Error why = Error::kNone;
  if (!files().RenameExchange(bench() / "a", bench() / "b", &why) && why == Error::kUnsupported) {
    files().Close(reader, nullptr);
    GTEST_SKIP() << "the test folder's file system cannot swap two names";
  }
  EXPECT_EQ(Error::kNone, why);
  EXPECT_EQ("second", bench().Get(bench() / "a"));
  EXPECT_EQ("first", bench().Get(bench() / "b"));
  char bytes[8] = {};
  std::size_t got = 0;
  ASSERT_TRUE(files().Read(reader, bytes, sizeof bytes, &got, nullptr));
  EXPECT_EQ("first", std::string(bytes, got));
  files().Close(reader, nullptr);

  EXPECT_FALSE(files().RenameExchange(bench() / "a", bench() / "none", &why));
  EXPECT_EQ(Error::kNotFound, why);
  EXPECT_EQ("second", bench().Get(bench() / "a"));
  EXPECT_TRUE(files().MayWrite(bench() / "a"));
  EXPECT_FALSE(files().MayWrite(bench() / "none"));
}

TEST_P(FileSystemContractTest, SameFileAndIdentity) {
  bench().Put(bench() / "in.txt", "x");
  bench().Put(bench() / "other.txt", "x");
  ASSERT_TRUE(files().CreateFolder(bench() / "sub", nullptr));
  struct Row {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  };
  const Row rows[] = {
      {"identical text", bench() / "in.txt", bench() / "in.txt", true},
      {"same after folding", bench() / "sub/../in.txt", bench() / "./in.txt", true},
      {"same text, missing file", bench() / "none.txt", bench() / "sub/../none.txt", true},
      {"another file", bench() / "other.txt", bench() / "in.txt", false},
      {"names differ only in case", bench() / "IN.TXT", bench() / "in.txt", false},
      {"both missing", bench() / "none1.txt", bench() / "none2.txt", false},
      {"empty name", "", bench() / "in.txt", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.same, files().SameFile(row.a, row.b));
    EXPECT_EQ(row.same, files().SameFile(row.b, row.a));
  }

  // A file keeps its identity across a rename; another file has another.
  std::uint64_t device = 0, inode = 0, other_device = 0, other_inode = 0;
  ASSERT_TRUE(files().FileIdentity(bench() / "in.txt", &device, &inode));
  ASSERT_TRUE(files().RenameNoReplace(bench() / "in.txt", bench() / "moved.txt", nullptr));
  std::uint64_t moved_device = 0, moved_inode = 0;
  ASSERT_TRUE(files().FileIdentity(bench() / "moved.txt", &moved_device, &moved_inode));
  EXPECT_TRUE(device == moved_device && inode == moved_inode);
  ASSERT_TRUE(files().FileIdentity(bench() / "other.txt", &other_device, &other_inode));
  EXPECT_FALSE(device == other_device && inode == other_inode);
  EXPECT_FALSE(files().FileIdentity(bench() / "in.txt", &device, &inode));
}

enum class Opener { kReader, kWriter, kNewWriter };

int OpenAs(FileSystem& files, Opener how, const std::string& name, Error* why) {
  switch (how) {
    case Opener::kReader:
      return files.OpenShared(name, why);
    case Opener::kWriter:
      return files.CreateExclusive(name, false, why);
    case Opener::kNewWriter:
      return files.CreateExclusive(name, true, why);
  }
  return FileSystem::kNoFile;
}

// Two opens of one file: OFD locks conflict between open files, so two opens in one process
// see what two programs see.
TEST_P(FileSystemContractTest, ShareModes) {
  struct Row {
    const char* name;
    Opener first;
    Opener second;
    bool second_opens;
    Error error;          // of the second open when it fails
    std::string content;  // the file's content after both opens
  };
  const Row rows[] = {
      {"two readers share", Opener::kReader, Opener::kReader, true, Error::kNone, "data"},
      {"no writer while reading", Opener::kReader, Opener::kWriter, false, Error::kSharing, "data"},
      {"no reader while writing", Opener::kWriter, Opener::kReader, false, Error::kSharing, ""},
      {"no second writer", Opener::kWriter, Opener::kWriter, false, Error::kSharing, ""},
      {"new writer meets an existing file", Opener::kReader, Opener::kNewWriter, false,
       Error::kExists, "data"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = bench() / "f.txt";
    bench().Put(file, "data");
    int first = OpenAs(files(), row.first, file, nullptr);
    ASSERT_GE(first, 0);
    Error why = Error::kNone;
    int second = OpenAs(files(), row.second, file, &why);
    EXPECT_EQ(row.second_opens, second >= 0);
    EXPECT_EQ(row.error, why);
    EXPECT_EQ(row.content, bench().Get(file));
    EXPECT_TRUE(files().Close(second, nullptr));
    EXPECT_TRUE(files().Close(first, nullptr));
    // Closing releases the lock.
    int again = files().CreateExclusive(file, false, nullptr);
    EXPECT_GE(again, 0);
    EXPECT_TRUE(files().Close(again, nullptr));
  }
}

TEST_P(FileSystemContractTest, OpenFailures) {
  ASSERT_TRUE(files().CreateFolder(bench() / "folder", nullptr));
  struct Row {
    const char* name;
    Opener how;
    std::string file;
    Error error;
  };
  const Row rows[] = {
      {"missing file", Opener::kReader, bench() / "missing", Error::kNotFound},
      {"folder read", Opener::kReader, bench() / "folder", Error::kOther},
      {"folder written", Opener::kWriter, bench() / "folder", Error::kOther},
      {"missing folder", Opener::kWriter, bench() / "no/such/folder.txt", Error::kNotFound},
      {"new file in a missing folder", Opener::kNewWriter, bench() / "no/f.txt", Error::kNotFound},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Error why = Error::kNone;
    EXPECT_EQ(FileSystem::kNoFile, OpenAs(files(), row.how, row.file, &why));
    EXPECT_EQ(row.error, why);
  }
}

TEST_P(FileSystemContractTest, ReadWriteStatAndSync) {
  const std::string file = bench() / "f.txt";
  bench().Put(file, "old content that must go");
  int out = files().CreateExclusive(file, false, nullptr);
  ASSERT_GE(out, 0);
  EXPECT_EQ(0, files().Size(out));  // replaced by an empty file
  ASSERT_TRUE(files().Write(out, "hello", 5, nullptr));
  ASSERT_TRUE(files().Write(out, "", 0, nullptr));
  EXPECT_TRUE(files().Sync(out, nullptr));
  FileStat stat;
  ASSERT_TRUE(files().Stat(out, &stat, nullptr));
  EXPECT_EQ(FileStat::Kind::kFile, stat.kind);
  EXPECT_EQ(5u, stat.size);
  char buffer[16];
  std::size_t got = 99;
  EXPECT_FALSE(files().Read(out, buffer, sizeof buffer, &got, nullptr));  // writing only
  EXPECT_TRUE(files().Close(out, nullptr));

  int in = files().OpenShared(file, nullptr);
  ASSERT_GE(in, 0);
  ASSERT_TRUE(files().Read(in, buffer, 3, &got, nullptr));
  EXPECT_EQ("hel", std::string(buffer, got));
  ASSERT_TRUE(files().Read(in, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ("lo", std::string(buffer, got));
  ASSERT_TRUE(files().Read(in, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(0u, got);
  Error why = Error::kNone;
  EXPECT_FALSE(files().Write(in, "x", 1, &why));  // reading only
  EXPECT_EQ(Error::kOther, why);
  EXPECT_TRUE(files().Close(in, nullptr));
  EXPECT_EQ("hello", bench().Get(file));
}

// A file deleted or renamed while open stays readable through its handle, and a new file
// can take the name at once.
TEST_P(FileSystemContractTest, OpenFileOutlivesItsName) {
  const std::string file = bench() / "f.txt";
  bench().Put(file, "first");
  int in = files().OpenShared(file, nullptr);
  ASSERT_GE(in, 0);
  ASSERT_TRUE(files().DeleteFile(file, nullptr));  // a reader's lock does not keep the name
  EXPECT_FALSE(files().FileExists(file));
  int out = files().CreateExclusive(file, true, nullptr);
  ASSERT_GE(out, 0);
  ASSERT_TRUE(files().Write(out, "second", 6, nullptr));
  char buffer[16];
  std::size_t got = 0;
  ASSERT_TRUE(files().Read(in, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ("first", std::string(buffer, got));
  EXPECT_TRUE(files().Close(in, nullptr));
  EXPECT_TRUE(files().Close(out, nullptr));
  EXPECT_EQ("second", bench().Get(file));
}

// What only the disk has.

TEST(PosixFileSystemTest, LinksAndSpecialFiles) {
  TempDir dir;
  PosixFileSystem files(Charset::Cp932());
  WriteBytes(dir / "file", "x");
  ASSERT_EQ(0, mkdir((dir / "folder").c_str(), 0777));
  ASSERT_EQ(0, symlink((dir / "file").c_str(), (dir / "file-link").c_str()));
  ASSERT_EQ(0, symlink((dir / "folder").c_str(), (dir / "folder-link").c_str()));
  ASSERT_EQ(0, link((dir / "file").c_str(), (dir / "hard").c_str()));
  ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0666));
  struct Row {
    const char* name;
    bool file;
    bool folder;
    bool same_as_file;
  };
  const Row rows[] = {
      {"file-link", true, false, true},
      {"hard", true, false, true},
      {"folder-link", false, true, false},
      {"fifo", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.file, files.FileExists(dir / row.name));
    EXPECT_EQ(row.folder, files.DirectoryExists(dir / row.name));
    EXPECT_EQ(row.same_as_file, files.SameFile(dir / row.name, dir / "file"));
  }
  // A fifo opens without hanging, for reading and for writing.
  int fifo = files.OpenShared(dir / "fifo", nullptr);
  EXPECT_GE(fifo, 0);
  files.Close(fifo, nullptr);
}

TEST(PosixFileSystemTest, WriterLockSeenByAnotherProcess) {
  TempDir dir;
  PosixFileSystem files(Charset::Cp932());
  const std::string file = dir / "f.txt";
  WriteBytes(file, "data");
  int reader = files.OpenShared(file, nullptr);
  ASSERT_GE(reader, 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Error why = Error::kNone;
    int fd = files.CreateExclusive(file, false, &why);
    _exit(fd < 0 && why == Error::kSharing ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ("data", ReadBytes(file));
  files.Close(reader, nullptr);
}

const std::string kNameUtf8 = "\xE5\x90\x8D\xE5\x89\x8D";  // 名前
const std::string kNameSjis = "\x96\xBC\x91\x4F";          // 名前 in CP932

// A file system made for CP932 names converts them, one made for UTF-8 passes the bytes as
// they are: either way the file on the disk carries the UTF-8 name, and the names the
// system gives back (the current folder, a link's target) read in the file system's set.
TEST(PosixFileSystemTest, NamesMeetTheSystemInTheirCharacterSet) {
  struct Row {
    const Charset& charset;
    std::string name;  // 名前 as a name of the set
  };
  const Row rows[] = {{Charset::Cp932(), kNameSjis}, {Charset::Utf8(), kNameUtf8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.charset.Name());
    FileSystem& files = FileSystem::Default(row.charset);
    EXPECT_EQ(&files.Names(), &row.charset);
    // Another set's file system leads to this one's.
    EXPECT_EQ(&FileSystem::Default(Charset::Cp932()).WithNames(row.charset), &files);

    TempDir dir;
    const std::string folder = row.charset.FromUtf8(dir.Path());
    const int fd = files.CreateExclusive(folder + row.name + ".txt", true, nullptr);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(files.Close(fd, nullptr));
    EXPECT_EQ(0, ::access((dir / (kNameUtf8 + ".txt")).c_str(), F_OK));
    EXPECT_TRUE(files.FileExists(folder + row.name + ".txt"));

    // A link's target comes back as a name of the set.
    ASSERT_EQ(0, ::symlink((kNameUtf8 + ".txt").c_str(), (dir / "link").c_str()));
    EXPECT_EQ(files.FinalTarget(folder + "link"), folder + row.name + ".txt");

    // A relative name is made full against the current folder, read in the set.
    const std::string cwd = dir / kNameUtf8;
    ASSERT_EQ(0, ::mkdir(cwd.c_str(), 0700));
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(0, ::chdir(cwd.c_str()));
    const std::string full = path::FullPath("a.txt", files.Names());
    ASSERT_EQ(0, ::chdir(before));
    std::free(before);
    EXPECT_EQ(full, folder + row.name + "/a.txt");
  }
}

TEST(PosixFileSystemTest, NamesAreConvertedFromCp932) {
  TempDir dir;
  PosixFileSystem files(Charset::Cp932());
  const std::string cp932_name = dir / "\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt
  int fd = files.CreateExclusive(cp932_name, true, nullptr);
  ASSERT_GE(fd, 0);
  files.Close(fd, nullptr);
  EXPECT_TRUE(PathExists(dir / "テスト.txt"));
  EXPECT_TRUE(files.RenameNoReplace(cp932_name, dir / "\x95\x5C.txt", nullptr));  // 表.txt
  EXPECT_TRUE(PathExists(dir / "表.txt"));
}

// What only the fake has.

// A planned fault makes exactly that use of the call fail, with no effect; the next use
// works again.
TEST(FakeFileSystemTest, PlannedFaultFailsOneCallWithoutEffect) {
  struct Row {
    FsCall kind;
    // The call on a file system holding /d/a ("abc", open for reading as r) and /d/b (open
    // for writing as w).
    std::function<bool(FakeFileSystem&, int r, int w)> call;
    // What must still hold after the failed call.
    std::function<bool(FakeFileSystem&)> unchanged;
  };
  const Row rows[] = {
      {FsCall::kOpen,
       [](FakeFileSystem& f, int, int) { return f.OpenShared("/d/a", nullptr) >= 0; },
       [](FakeFileSystem& f) { return f.OpenHandles() == 2; }},
      {FsCall::kRead,
       [](FakeFileSystem& f, int r, int) {
         char b[4];
         std::size_t got = 0;
         return f.Read(r, b, sizeof b, &got, nullptr) && got == 3;
       },
       [](FakeFileSystem&) { return true; }},
      {FsCall::kWrite, [](FakeFileSystem& f, int, int w) { return f.Write(w, "x", 1, nullptr); },
       [](FakeFileSystem& f) { return f.Contents("/d/b").empty(); }},
      {FsCall::kSync, [](FakeFileSystem& f, int, int w) { return f.Sync(w, nullptr); },
       [](FakeFileSystem&) { return true; }},
      {FsCall::kRename,
       [](FakeFileSystem& f, int, int) { return f.RenameNoReplace("/d/a", "/d/c", nullptr); },
       [](FakeFileSystem& f) { return f.Has("/d/a") && !f.Has("/d/c"); }},
      {FsCall::kUnlink, [](FakeFileSystem& f, int, int) { return f.DeleteFile("/d/a", nullptr); },
       [](FakeFileSystem& f) { return f.Has("/d/a"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(FsCallName(row.kind));
    FakeFileSystem files;
    files.AddFile("/d/a", "abc");
    const int r = files.OpenShared("/d/a", nullptr);
    const int w = files.CreateExclusive("/d/b", false, nullptr);
    ASSERT_TRUE(r >= 0 && w >= 0);
    files.Faults().FailAt(row.kind, 1, Error::kSharing);
    const int uses = files.Faults().Uses(row.kind);
    EXPECT_FALSE(row.call(files, r, w));
    EXPECT_EQ(uses + 1, files.Faults().Uses(row.kind));
    EXPECT_TRUE(row.unchanged(files));
    EXPECT_TRUE(row.call(files, r, w));
  }

  // A failed close still releases the handle and its lock.
  FakeFileSystem files;
  files.AddFolder("/d");
  const int w = files.CreateExclusive("/d/b", false, nullptr);
  ASSERT_GE(w, 0);
  files.Faults().FailAt(FsCall::kClose, 1);
  Error why = Error::kNone;
  EXPECT_FALSE(files.Close(w, &why));
  EXPECT_EQ(Error::kOther, why);
  EXPECT_EQ(0, files.OpenHandles());
  EXPECT_GE(files.OpenShared("/d/b", nullptr), 0);
}

TEST(FakeFileSystemTest, FullDiskTakesWhatFitsThenRefuses) {
  FakeFileSystem files;
  files.AddFile("/d/in", "1234");
  files.SetDiskSize(10);
  int out = files.CreateExclusive("/d/out", false, nullptr);
  ASSERT_TRUE(files.Write(out, "abcd", 4, nullptr));
  Error why = Error::kNone;
  EXPECT_FALSE(files.Write(out, "efghij", 6, &why));
  EXPECT_EQ(Error::kOther, why);
  EXPECT_EQ("abcdef", files.Contents("/d/out"));
  // Room comes back when a file goes; a file deleted while open still takes its room.
  int in = files.OpenShared("/d/in", nullptr);
  ASSERT_TRUE(files.DeleteFile("/d/in", nullptr));
  EXPECT_FALSE(files.Write(out, "g", 1, nullptr));
  files.Close(in, nullptr);
  EXPECT_TRUE(files.Write(out, "g", 1, nullptr));
  files.Close(out, nullptr);
}

TEST(FakeFileSystemTest, ChangeUnderAReaderAndPlannedActions) {
  FakeFileSystem files;
  files.AddFile("/d/in", "aaaa");
  int in = files.OpenShared("/d/in", nullptr);
  FileStat before;
  ASSERT_TRUE(files.Stat(in, &before, nullptr));
  // Another program truncates the file right before the second read.
  files.Faults().RunAt(FsCall::kRead, 2, [&] { files.ChangeFile("/d/in", "bb"); });
  char buffer[2];
  std::size_t got = 0;
  ASSERT_TRUE(files.Read(in, buffer, 2, &got, nullptr));
  EXPECT_EQ("aa", std::string(buffer, got));
  ASSERT_TRUE(files.Read(in, buffer, 2, &got, nullptr));
  EXPECT_EQ(0u, got);  // the reader's position is past the new end
  FileStat after;
  ASSERT_TRUE(files.Stat(in, &after, nullptr));
  EXPECT_EQ(before.inode, after.inode);
  EXPECT_EQ(2u, after.size);
  EXPECT_GT(after.modified_ns, before.modified_ns);
  files.Close(in, nullptr);

  // Every counted call is logged with its file.
  ASSERT_EQ(4u, files.Calls().size());
  EXPECT_EQ(FsCall::kOpen, files.Calls()[0].kind);
  EXPECT_EQ("/d/in", files.Calls()[3].name);
  EXPECT_EQ(FsCall::kClose, files.Calls()[3].kind);
  EXPECT_FALSE(files.Calls()[3].writer);
}

}  // namespace
