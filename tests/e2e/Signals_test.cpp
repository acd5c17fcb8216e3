// SIGINT, SIGTERM and SIGHUP at every stage of a run, with and without the progress window:
// the run cleans up as after the abort button (no temporary file, the input untouched, count
// lists whole or absent) and then ends by the same signal when the options' command line
// started it, so that a shell loop stops; the plain command line ends with exit code 1.
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/RunInFolder.h"

namespace {

namespace fs = std::filesystem;

// Starts the program in console mode in folder with args, its output thrown away.
pid_t Start(const std::string& folder, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("XAMO_UI", "console", 1);
    if (freopen("/dev/null", "r", stdin) == nullptr ||
        freopen("/dev/null", "w", stdout) == nullptr ||
        freopen("/dev/null", "w", stderr) == nullptr) {
      _exit(127);
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv = {const_cast<char*>(XAMO_BINARY)};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(XAMO_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

// Waits up to 300 s (a sanitizer build is slow) for seen; false when it never came.
bool WaitFor(const std::function<bool()>& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (!seen()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool AnyFile(const std::string& folder, const std::string& prefix, const std::string& suffix) {
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

// True while process pid holds file open.
bool HoldsOpen(pid_t pid, const std::string& file) {
  std::error_code error;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(e.path(), error) == file) return true;
  }
  return false;
}

// How the process ended: "signal N" or "exit N".
std::string Ending(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

std::string SignalEnding(int sig) { return "signal " + std::to_string(sig); }

// An input that keeps a pass busy for seconds: thirty regular expressions that backtrack
// over every word of 20 MB.
void WriteLongJob(const TempDir& dir) {
  std::string input;
  input.reserve(20 << 20);
  while (input.size() < (20u << 20)) input += "abcdefghij klmnopqrst uvwxyz 0123456789\r\n";
  WriteBytes(dir / "in.txt", input);
  std::string dict;
  for (int i = 0; i < 30; ++i) dict += "\\w+\\d{" + std::to_string(i % 5 + 1) + "}[.!],x\r\n";
  WriteBytes(dir / "dict.txt", dict);
}

// During the pass, in place: the input stays, no temporary file, no backup.
TEST(SignalsTest, DuringThePassInPlace) {
  struct Row {
    const char* name;
    int sig;
    std::vector<std::string> args;
    std::string message;  // the settings file's [Message]
    bool options;         // the options' command line: ends by the signal
  };
  const Row rows[] = {
      {"Ctrl-C, options, progress on", SIGINT, {"-i", "x.ini"}, "", true},
      {"SIGTERM, options, progress off", SIGTERM, {"-q", "-i", "x.ini"}, "", true},
      {"SIGHUP, job without settings",
       SIGHUP,
       {"-d", "dict.txt", "-m", "3", "--delimiter", ",", "-i", "in.txt"},
       "",
       true},
      {"SIGTERM, plain, progress off", SIGTERM, {"y.ini"}, "PROGRESS=OFF\r\n", false},
      {"SIGHUP, plain, progress off", SIGHUP, {"y.ini"}, "PROGRESS=OFF\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteLongJob(dir);
    const std::string input = ReadBytes(dir / "in.txt");
    WriteBytes(dir / "x.ini", Settings({.file = "MODE=3\r\n", .format = "DICT_DLMT=,\r\n"}));
    WriteBytes(dir / "y.ini", Settings({.file = "MODE=3\r\n",
                                        .format = "DICT_DLMT=,\r\n",
                                        .message = row.message,
                                        .out = "in.txt"}));
    const pid_t pid = Start(dir.Path(), row.args);
    ASSERT_TRUE(WaitFor([&] { return AnyFile(dir.Path(), "_tmp", ".txt"); })) << "no pass";
    kill(pid, row.sig);
    EXPECT_EQ(row.options ? SignalEnding(row.sig) : "exit 1", Ending(pid));
    EXPECT_TRUE(ReadBytes(dir / "in.txt") == input);
    EXPECT_FALSE(AnyFile(dir.Path(), "_tmp", ""));
    EXPECT_FALSE(AnyFile(dir.Path(), "_org", ""));
    EXPECT_FALSE(PathExists(dir / "in.bak"));
  }
}

// While a large dictionary loads: the run stops before any output exists.
TEST(SignalsTest, WhileTheDictionaryLoads) {
  TempDir dir;
  std::string dict;
  for (int i = 0; i < 1500000; ++i) dict += "w" + std::to_string(i) + " x\n";
  WriteBytes(dir / "dict.txt", dict);
  WriteBytes(dir / "in.txt", "w1\n");
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const pid_t pid = Start(dir.Path(), {"-d", "dict.txt", "-q", "-o", "out.txt", "in.txt"});
    ASSERT_TRUE(WaitFor([&] { return HoldsOpen(pid, dir / "dict.txt"); })) << "no load";
    kill(pid, sig);
    EXPECT_EQ(SignalEnding(sig), Ending(pid));
    EXPECT_FALSE(PathExists(dir / "out.txt"));
  }
}

// True once process pid has ended (a zombie not yet waited for).
bool Ended(pid_t pid) {
  const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
}

// While the count list is written: the former list stays whole, the new one's temporary
// file goes. The signal is sent as soon as the temporary list shows; on a loaded machine the
// list may be complete by then, so each row tries a few times: every try must leave the former
// list or the whole new one and no temporary file, and at least one must land in the writing.
TEST(SignalsTest, WhileTheCountListIsWritten) {
  struct Row {
    const char* name;
    int sig;
    std::vector<std::string> args;
    std::string ending;
  };
  const Row rows[] = {
      {"SIGTERM, plain, progress on", SIGTERM, {"x.ini"}, "exit 1"},
      {"SIGHUP, options, progress off", SIGHUP, {"-q", "x.ini"}, SignalEnding(SIGHUP)},
  };
  constexpr int kEntries = 500000;
  std::string dict;
  for (int i = 0; i < kEntries; ++i) dict += "w" + std::to_string(i) + " x\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      SCOPED_TRACE(attempt);
      TempDir dir;
      WriteBytes(dir / "dict.txt", dict);
      WriteBytes(dir / "in.txt", "w1\n");
      WriteBytes(dir / "dict.cnt", "the former list\n");
      WriteBytes(dir / "x.ini", Settings({.file = "COUNTLIST=YES\r\n",
                                          .format = "IN_LF=LF\r\nDICT_LF=LF\r\n",
                                          .message = "END=OFF\r\n"}));
      const pid_t pid = Start(dir.Path(), row.args);
      ASSERT_TRUE(WaitFor([&] { return AnyFile(dir.Path(), "_tmp", ".cnt") || Ended(pid); }))
          << "neither a list nor an end";
      kill(pid, row.sig);
      const std::string ending = Ending(pid);
      const std::string list = ReadBytes(dir / "dict.cnt");
      EXPECT_FALSE(AnyFile(dir.Path(), "_tmp", ""));
      if (list == "the former list\n") {
        EXPECT_EQ(row.ending, ending);
        landed = true;
      } else {
        EXPECT_EQ("w0 0\nw1 1\n", list.substr(0, 10));
        EXPECT_EQ(kEntries, std::count(list.begin(), list.end(), '\n'));
      }
    }
    EXPECT_TRUE(landed) << "no signal came while the list was written";
  }
}

}  // namespace
