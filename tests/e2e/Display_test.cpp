// The front-end when the desktop cannot be shown: a display that cannot be opened (stale,
// wrong, or refusing the connection) and a missing desktop module send the run to the
// terminal with a word on standard error, and never end the process by an abort; a job
// without a settings file always runs in the terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunInFolder.h"

namespace {

// A display number no X server uses here.
const char* const kStaleDisplay = ":4731";

struct Job {
  TempDir dir;
  Job() {
    WriteBytes(dir / "in.txt", "abc\r\n");
    WriteBytes(dir / "dict.txt", "b X\r\n");
    WriteBytes(dir / "x.ini", Settings({.message = "END=OFF\r\n"}));
  }
  RunResult Run(const std::vector<std::pair<std::string, std::string>>& env,
                const std::vector<std::string>& args = {"x.ini"}, const std::string& program = "") {
    RunOptions options{.args = args, .cwd = dir.Path(), .program = program, .env = env};
    options.env.push_back({"QT_QPA_PLATFORM", ""});
    return RunXamo(options);
  }
  bool Ran() { return ReadBytes(dir / "out.txt") == "aXc\r\n"; }
};

TEST(DisplayTest, ADisplayThatCannotBeOpenedSendsTheRunToTheTerminal) {
#ifndef XAMO_DESKTOP_MODULE
  GTEST_SKIP() << "a console-only build has no desktop module";
#else
  struct Row {
    const char* name;
    const char* xamo_ui;
    const char* display;
    int exit_code;
    std::string err;
  };
  const std::string stale = std::string("cannot open the display \"") + kStaleDisplay +
                            "\": no X server accepts the connection";
  const Row rows[] = {
      {"a stale display", "", kStaleDisplay, 0,
       "xamo: warning: " + stale + "; running in the terminal instead\n"},
      {"no display name", "", "nodisplay", 0,
       "xamo: warning: cannot open the display \"nodisplay\": not a display name; running in "
       "the terminal instead\n"},
      {"the desktop asked for by name", "qt", kStaleDisplay, 1, "xamo: " + stale + "\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Job job;
    const RunResult r = job.Run({{"XAMO_UI", row.xamo_ui}, {"DISPLAY", row.display}});
    EXPECT_EQ(row.exit_code, r.exitCode);
    EXPECT_EQ(row.err, r.err);
    EXPECT_EQ(row.exit_code == 0, job.Ran());
  }
#endif
}

// Only the program, no desktop module beside it or in its install: the terminal package.
TEST(DisplayTest, WithoutTheDesktopPackageTheTerminalRuns) {
#ifndef XAMO_DESKTOP_MODULE
  GTEST_SKIP() << "a console-only build has no desktop module";
#endif
  Job job;
  const std::string program = CopyProgramTo(job.dir / "bin");
  const RunResult r = job.Run({{"XAMO_UI", ""}, {"DISPLAY", kStaleDisplay}}, {"x.ini"}, program);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(
      "xamo: the desktop front-end is not installed (package xamo-desktop)\n"
      "xamo: warning: running in the terminal instead\n",
      r.err);
  EXPECT_TRUE(job.Ran());
}

TEST(DisplayTest, AJobWithoutSettingsAlwaysRunsInTheTerminal) {
  Job job;
  // The loader names every library it loads on standard error with LD_DEBUG=files.
  const RunResult r =
      job.Run({{"XAMO_UI", "qt"}, {"DISPLAY", kStaleDisplay}, {"LD_DEBUG", "files"}},
              {"-d", "dict.txt", "-q", "-o", "out.txt", "in.txt"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("file=libQt6")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("xamo: ")) << r.err;
  EXPECT_TRUE(job.Ran());
}

// An X server that refuses the connection (no permission: its cookie is not ours): the
// server's reason is the one line.
TEST(DisplayTest, ARefusedConnectionSaysTheServersReason) {
#ifndef XAMO_DESKTOP_MODULE
  GTEST_SKIP() << "a console-only build has no desktop module";
#else
  if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xauth", X_OK) != 0) {
    GTEST_SKIP() << "needs Xvfb and xauth";
  }
  Job job;
  const std::string cookies = job.dir / "server.auth";
  ASSERT_EQ(0, system(("/usr/bin/xauth -q -f " + cookies +
                       " add :0 . 0123456789abcdef0123456789abcdef 2>/dev/null")
                          .c_str()));
  // The server picks a free display and writes its number to the pipe when it is ready.
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t server = fork();
  if (server == 0) {
    dup2(ready[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "1", "-auth", cookies.c_str(), "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  pollfd fd = {ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&fd, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (!number.empty()) {
    const std::string display = ":" + number;
    const RunResult r =
        job.Run({{"XAMO_UI", ""}, {"DISPLAY", display}, {"XAUTHORITY", job.dir / "none"}});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("xamo: warning: cannot open the display \"" + display +
                  "\": Authorization required, but no authorization protocol specified; "
                  "running in the terminal instead\n",
              r.err);
    EXPECT_TRUE(job.Ran());
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
#endif
}

}  // namespace
