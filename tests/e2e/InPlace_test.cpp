// Working a file in place when other names or other runs reach it: a symlink is followed to
// its file and stays a link, a hard link is another file name (no work in place), a second
// run on a file being worked is turned away, and only regular files are replaced.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/RunInFolder.h"
#include "support/TempDir.h"

namespace {

// Stands between error: and the path in each refusal of a file that is in use, whether through a
// hard link's other name or by a second run.
const std::string kSharing = "［排他制御］ 他のプログラムが使用中のため\n";

// Input and dictionary use LF ends; with no DICT_DLMT the dictionaries here separate key and
// replacement by a space, as in a A. The text in more lands inside [File].
std::string Settings(const std::string& in, const std::string& out, const std::string& more = "") {
  return "[File]\r\nIN=" + in + "\r\nDICT=dict.txt\r\nOUT=" + out + "\r\n" + more +
         "[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n[Message]\r\nEND=OFF\r\nPROGRESS=OFF\r\n";
}

bool AnyFileStartingWith(const std::string& folder, const std::string& prefix) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// lstat examines the link itself rather than the file it leads to.
bool IsSymlink(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(InPlaceTest, ASymlinkIsFollowedToItsFileAndStaysALink) {
  struct Row {
    const char* name;
    std::string in, out;
    std::string linkTarget;  // as the link holds it
  };
  // A leading @ marks a target made absolute from dir. In every row the file reached is
  // real/t.txt, since l2.txt holds the relative t.txt, which resolves inside real; the last row
  // reaches it through two links.
  const Row rows[] = {
      {"IN the link, OUT its target", "l.txt", "real/t.txt", "real/t.txt"},
      {"IN and OUT the link", "l.txt", "l.txt", "real/t.txt"},
      {"IN the target, OUT the link", "real/t.txt", "l.txt", "real/t.txt"},
      {"a link to a link, absolute", "l.txt", "l.txt", "@real/l2.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir / "dict.txt", "a A\n");
    WriteBytes(dir / "real/t.txt", "abc\n");
    ASSERT_EQ(0, symlink("t.txt", (dir / "real/l2.txt").c_str()));
    const std::string target =
        row.linkTarget[0] == '@' ? dir / row.linkTarget.substr(1) : row.linkTarget;
    ASSERT_EQ(0, symlink(target.c_str(), (dir / "l.txt").c_str()));
    WriteBytes(dir / "x.ini", Settings(row.in, row.out));

    const RunResult r = RunIn(dir);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ("Abc\n", ReadBytes(dir / "real/t.txt"));
    EXPECT_EQ("abc\n", ReadBytes(dir / "real/t.bak")) << "the backup goes beside the file";
    // The links must still be links afterwards, not regular files put in their place.
    EXPECT_TRUE(IsSymlink(dir / "l.txt"));
    EXPECT_TRUE(IsSymlink(dir / "real/l2.txt"));
    EXPECT_FALSE(PathExists(dir / "l.bak"));
    EXPECT_FALSE(AnyFileStartingWith(dir.Path(), "_"));
    EXPECT_FALSE(AnyFileStartingWith(dir / "real", "_"));
  }
}

TEST(InPlaceTest, AHardLinkAsOutputIsAnotherNameInUse) {
  TempDir dir;
  WriteBytes(dir / "dict.txt", "a A\n");
  WriteBytes(dir / "in.txt", "abc\n");
  // out.txt becomes a second name for the input's file, so the run refuses it as in use and leaves
  // both names with the old content.
  ASSERT_EQ(0, link((dir / "in.txt").c_str(), (dir / "out.txt").c_str()));
  WriteBytes(dir / "x.ini", Settings("in.txt", "out.txt"));

  const RunResult r = RunIn(dir);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + kSharing + dir / "out.txt" + " が開けません\n", r.err);
  EXPECT_EQ("abc\n", ReadBytes(dir / "in.txt"));
  EXPECT_EQ("abc\n", ReadBytes(dir / "out.txt"));
  EXPECT_FALSE(PathExists(dir / "in.bak"));
  EXPECT_FALSE(AnyFileStartingWith(dir.Path(), "_"));
}

TEST(InPlaceTest, OnlyARegularFileIsWorkedInPlace) {
  TempDir dir;
  WriteBytes(dir / "dict.txt", "a A\n");
  ASSERT_EQ(0, mkfifo((dir / "in.txt").c_str(), 0600));
  WriteBytes(dir / "x.ini", Settings("in.txt", "in.txt"));

  // The FIFO is both IN and OUT, so the run would work it in place; being no regular file, it is
  // refused and left as it was.
  const RunResult r = RunIn(dir);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + dir / "in.txt" + " は通常のファイルではないため、上書きできません\n",
            r.err);
  struct stat st;
  ASSERT_EQ(0, lstat((dir / "in.txt").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(PathExists(dir / "in.bak"));
  EXPECT_FALSE(AnyFileStartingWith(dir.Path(), "_"));
}

// The first run stops at the question about an over-long line, holding the file; a second
// run on the same file meanwhile is turned away; then the first finishes.
TEST(InPlaceTest, ASecondRunOnAFileBeingWorkedIsTurnedAway) {
  TempDir dir;
  WriteBytes(dir / "dict.txt", "a A\n");
  const std::string input = std::string(3000, 'a') + "\nabc\n";
  WriteBytes(dir / "in.txt", input);
  WriteBytes(dir / "x.ini", Settings("in.txt", "in.txt", "INBUF=1\r\nOUTBUF=1\r\n"));

  int answers[2];
  ASSERT_EQ(0, pipe(answers));
  const pid_t first = fork();
  // The child reads its answers from the pipe, so it waits at the first growth question with the
  // pass under way; its messages go to /dev/null, and 127 marks a failed chdir or exec.
  if (first == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(127);
    setenv("XAMO_UI", "console", 1);
    dup2(answers[0], 0);
    close(answers[1]);
    freopen("/dev/null", "w", stderr);
    execl(XAMO_BINARY, XAMO_BINARY, "x.ini", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(first, 0);
  // With the read end closed here and the write end closed in the child, the child sees end of
  // input once the test closes its own end.
  close(answers[0]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A _tmp file shows the first run has begun its pass; polling every 2 ms gives up after 30
  // seconds.
  while (!AnyFileStartingWith(dir.Path(), "_tmp") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const bool started = AnyFileStartingWith(dir.Path(), "_tmp");

  const RunResult second = RunIn(dir);
  EXPECT_EQ(1, second.exitCode);
  EXPECT_EQ("error: " + kSharing + dir / "in.txt" + " が開けません\n", second.err);

  // Yes to every growth question; the first run then completes.
  std::string yes;
  for (int i = 0; i < 20; ++i) yes += "y\n";
  EXPECT_EQ(static_cast<ssize_t>(yes.size()), write(answers[1], yes.data(), yes.size()));
  // Closing the write end gives the child end of input after the twenty answers.
  close(answers[1]);
  int status = 0;
  waitpid(first, &status, 0);
  // started is checked only after waitpid, so the child has been reaped before a failed assertion
  // leaves the test.
  ASSERT_TRUE(started) << "the first run never started its pass";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(std::string(3000, 'A') + "\nAbc\n", ReadBytes(dir / "in.txt"));
  EXPECT_EQ(input, ReadBytes(dir / "in.bak"));
  EXPECT_FALSE(AnyFileStartingWith(dir.Path(), "_"));
}

}  // namespace
