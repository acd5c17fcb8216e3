// Tested by StandardStreams_test.cpp and end to end by tests/e2e/FileJob_test.cpp.
#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace stdstreams {

namespace {

// Waiting for a line end that is still on its way: the bytes of a pipe that come in pieces.
constexpr int kWaitStepMs = 10;
constexpr int kWaitSteps = 20;

bool PeekFile(std::size_t max, std::string* head) {
  const off_t at = ::lseek(0, 0, SEEK_CUR);
  if (at < 0) return false;
  head->resize(max);
  std::size_t got = 0;
  while (got < max) {
    const ssize_t n = ::pread(0, head->data() + got, max - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  head->resize(got);
  return true;
}

// What the pipe holds, copied with tee(2), which leaves it in the pipe. A copy always
// starts at the pipe's first byte, so each look copies afresh into an empty pipe of ours.
bool TeePipe(std::size_t max, std::string* head) {
  int copy[2];
  if (::pipe2(copy, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  bool ok = false;
  const ssize_t n = ::tee(0, copy[1], max, 0);
  if (n >= 0) {
    head->resize(static_cast<std::size_t>(n));
    std::size_t got = 0;
    while (got < head->size()) {
      const ssize_t r = ::read(copy[0], head->data() + got, head->size() - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    head->resize(got);
    ok = true;
  }
  ::close(copy[0]);
  ::close(copy[1]);
  return ok;
}

bool PeekPipe(std::size_t max, const std::function<bool(std::string_view)>& enough,
              std::string* head) {
  // The first look waits for the first bytes (tee blocks while the pipe is empty).
  if (!TeePipe(max, head)) return false;
  for (int step = 0; step < kWaitSteps && !head->empty() && head->size() < max && !enough(*head);
       ++step) {
    // The writer is gone: what the pipe holds is all there is.
    pollfd fd = {0, POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLHUP) != 0 && TeePipe(max, head)) break;
    ::poll(nullptr, 0, kWaitStepMs);
    if (!TeePipe(max, head)) return false;
  }
  return true;
}

bool PeekSocket(std::size_t max, std::string* head) {
  head->resize(max);
  ssize_t n;
  do {
    n = ::recv(0, head->data(), max, MSG_PEEK);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  head->resize(static_cast<std::size_t>(n));
  return true;
}

}  // namespace

bool PeekInput(std::size_t max, const std::function<bool(std::string_view)>& enough,
               std::string* head) {
  head->clear();
  struct stat st;
  if (::fstat(0, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return PeekFile(max, head);
  if (S_ISFIFO(st.st_mode)) return PeekPipe(max, enough, head);
  if (S_ISSOCK(st.st_mode)) return PeekSocket(max, head);
  return false;
}

}  // namespace stdstreams
