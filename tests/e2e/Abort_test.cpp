// Ctrl-C in the terminal is the abort button: the pass stops at the next line and cleans
// up exactly as after the button.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TempDir.h"

namespace {

// Starts the program in console mode in folder, its output thrown away.
pid_t Start(const std::string& folder, const std::string& settings) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("XAMO_UI", "console", 1);
    freopen("/dev/null", "r", stdin);
    freopen("/dev/null", "w", stderr);
    execl(XAMO_BINARY, XAMO_BINARY, settings.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool AnyFileStartingWith(const std::string& folder, const std::string& prefix) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

TEST(AbortTest, InterruptInPlaceLeavesTheInputAndNoTemporaryFile) {
  TempDir dir;
  std::string input;
  input.reserve(20 << 20);
  while (input.size() < (20u << 20)) input += "abcdefghij klmnopqrst uvwxyz 0123456789\r\n";
  WriteBytes(dir / "in.txt", input);
  // Thirty regular expressions that backtrack over every word keep the run busy for
  // seconds, well past the moment of the interrupt, even on a fast machine.
  std::string dict;
  for (int i = 0; i < 30; ++i) dict += "\\w+\\d{" + std::to_string(i % 5 + 1) + "}[.!],x\r\n";
  WriteBytes(dir / "dict.txt", dict);
  WriteBytes(dir / "x.ini",
             "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=in.txt\r\nMODE=3\r\n"
             "[Format]\r\nDICT_DLMT=,\r\n");

  pid_t pid = Start(dir.Path(), "x.ini");
  ASSERT_GT(pid, 0);
  // Interrupt once the pass is writing its temporary output.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!AnyFileStartingWith(dir.Path(), "_tmp") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(AnyFileStartingWith(dir.Path(), "_tmp")) << "the pass never started";
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);

  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by the abort";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(ReadBytes(dir / "in.txt") == input);
  EXPECT_FALSE(AnyFileStartingWith(dir.Path(), "_tmp"));
  EXPECT_FALSE(AnyFileStartingWith(dir.Path(), "_org"));
  EXPECT_FALSE(PathExists(dir / "in.bak"));
}
