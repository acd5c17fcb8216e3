/*
 * Forks the program with its standard input, output and error on three pipes and feeds all the
 * input at once. It then polls both output pipes until each closes or the deadline passes. Last,
 * it reaps the child to get its exit code and peak memory. CopyProgramTo puts a copy of the binary
 * in a folder, and a later call on the same folder replaces that copy.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstring>
#include <filesystem>

namespace {

// Reads one chunk per call. A zero read (end of file) or any real error marks the pipe closed,
// while EINTR and EAGAIN leave it open for the next poll.
void DrainInto(int fd, std::string* sink, bool* open) {
  char buf[65536];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    sink->append(buf, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    *open = false;
  }
}

}  // namespace

RunResult RunXamo(const RunOptions& options) {
  RunResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // If a pipe cannot be made, the result keeps exitCode -1 and empty output.
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
  std::string program = options.program.empty() ? std::string(XAMO_BINARY) : options.program;

  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The child must close the write end of in_pipe too, or the program's standard input would
    // never reach end of file.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      close(fd);
    // Exit code 127 marks a failed chdir or execv.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    setenv("XAMO_UI", "console", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // options.env is applied after the defaults, so a test can override XAMO_UI or set DISPLAY
    // again.
    for (const auto& [k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(program.data());
    // The arguments are copied so that data() gives the non-const char pointers execv takes.
    std::vector<std::string> args = options.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The answers are small; write them all and close so that the program sees the end.
  signal(SIGPIPE, SIG_IGN);
  if (!options.input.empty()) {
    ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  close(in_pipe[1]);

  bool out_open = true, err_open = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  // Both pipes are drained in one loop, so a program that fills its error pipe cannot stall while
  // only output is read.
  while (out_open || err_open) {
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    // The 200 ms poll timeout lets the deadline be checked even while the program prints nothing.
    int ready = poll(fds, 2, 200);
    if (ready > 0) {
      if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
        DrainInto(out_pipe[0], &result.out, &out_open);
      if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
        DrainInto(err_pipe[0], &result.err, &err_open);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // A killed child reports signal 9, so exitCode becomes 128 + 9 = 137.
      kill(pid, SIGKILL);
      break;
    }
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  // On Linux, ru_maxrss is already in kilobytes.
  result.maxResidentKb = usage.ru_maxrss;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string CopyProgramTo(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::string target = (std::filesystem::path(folder) / "xamo").string();
  std::filesystem::copy_file(XAMO_BINARY, target,
                             std::filesystem::copy_options::overwrite_existing);
  return target;
}
