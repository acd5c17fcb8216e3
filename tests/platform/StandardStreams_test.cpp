#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  return text;
}

bool HasLineEnd(std::string_view bytes) { return bytes.find('\n') != std::string_view::npos; }

// Standard input is a pipe that is empty at first and whose first line then comes in two
// pieces: the look waits for the first bytes and then for the line end, and takes nothing
// from the pipe. The wait for the line end is bounded (a fifth of a second): on a machine so
// loaded that the second piece comes later than that, the look may end with the first piece
// alone, but never sooner.
TEST(StandardStreamsTest, PeekAtAPipeLeavesItsBytes) {
  int pipe_fds[2];
  ASSERT_EQ(0, pipe(pipe_fds));
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[0], 0);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::string head;
    const auto start = std::chrono::steady_clock::now();
    if (!stdstreams::PeekInput(1024, HasLineEnd, &head)) _exit(1);
    const auto waited = std::chrono::steady_clock::now() - start;
    const bool whole_line = head.rfind("abc\r\n", 0) == 0;
    if (!whole_line && (head != "abc" || waited < std::chrono::milliseconds(190))) _exit(2);
    _exit(ReadAll(0) == "abc\r\ndef\n" ? 0 : 3);
  }
  close(pipe_fds[0]);
  // A child that ends early shows in its exit code, not as this process's end by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  usleep(50 * 1000);
  EXPECT_EQ(3, write(pipe_fds[1], "abc", 3));
  usleep(30 * 1000);
  EXPECT_EQ(6, write(pipe_fds[1], "\r\ndef\n", 6));
  close(pipe_fds[1]);
  signal(SIGPIPE, SIG_DFL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// A file on standard input is looked at from where its reading stands.
TEST(StandardStreamsTest, PeekAtAFileFromItsPosition) {
  TempDir dir;
  WriteBytes(dir / "in.txt", "skip\nline\r\nmore");
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open((dir / "in.txt").c_str(), O_RDONLY);
    dup2(fd, 0);
    if (lseek(0, 5, SEEK_SET) != 5) _exit(1);
    std::string head;
    if (!stdstreams::PeekInput(8, HasLineEnd, &head) || head != "line\r\nmo") _exit(2);
    _exit(ReadAll(0) == "line\r\nmore" ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
