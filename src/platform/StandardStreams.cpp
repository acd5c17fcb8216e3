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

bool PeekFile(int fd, std::size_t max, std::string* head) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return false;
  head->resize(max);
  std::size_t got = 0;
  while (got < max) {
    const ssize_t n = ::pread(fd, head->data() + got, max - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  head->resize(got);
  return true;
}

// What the pipe holds, copied with tee(2), which leaves it in the pipe. A copy always
// starts at the pipe's first byte, so each look copies afresh into an empty pipe of ours.
bool TeePipe(int fd, std::size_t max, std::string* head) {
  int copy[2];
  if (::pipe2(copy, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  bool ok = false;
  ssize_t n = ::tee(fd, copy[1], max, 0);
  // Our copy pipe does not block, so neither does tee: an empty pipe gives EAGAIN.
  if (n < 0 && errno == EAGAIN) n = 0;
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

bool PeekFifo(int fd, std::size_t max, const std::function<bool(std::string_view)>& enough,
              std::string* head) {
  // The first look waits for the first bytes, or the writer's end, as a read would. A signal
  // ends the wait: the run then sees it before it reads.
  pollfd first = {fd, POLLIN, 0};
  if (::poll(&first, 1, -1) < 0) return false;
  if (!TeePipe(fd, max, head)) return false;
  for (int step = 0; step < kWaitSteps && !head->empty() && head->size() < max && !enough(*head);
       ++step) {
    // The writer is gone: what the pipe holds is all there is.
    pollfd poll_fd = {fd, POLLIN, 0};
    if (::poll(&poll_fd, 1, 0) > 0 && (poll_fd.revents & POLLHUP) != 0 && TeePipe(fd, max, head)) {
      break;
    }
    ::poll(nullptr, 0, kWaitStepMs);
    if (!TeePipe(fd, max, head)) return false;
  }
  return true;
}

bool PeekSocket(int fd, std::size_t max, std::string* head) {
  head->resize(max);
  ssize_t n;
  do {
    n = ::recv(fd, head->data(), max, MSG_PEEK);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  head->resize(static_cast<std::size_t>(n));
  return true;
}

bool Peek(int fd, std::size_t max, const std::function<bool(std::string_view)>& enough,
          std::string* head) {
  head->clear();
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return PeekFile(fd, max, head);
  if (S_ISFIFO(st.st_mode)) return PeekFifo(fd, max, enough, head);
  if (S_ISSOCK(st.st_mode)) return PeekSocket(fd, max, head);
  return false;
}

}  // namespace

bool PeekInput(std::size_t max, const std::function<bool(std::string_view)>& enough,
               std::string* head) {
  return Peek(0, max, enough, head);
}

bool PeekPipe(const std::string& os_name, std::size_t max,
              const std::function<bool(std::string_view)>& enough, std::string* head) {
  head->clear();
  // Opened without blocking so that a fifo without a writer cannot hang the open.
  const int fd = ::open(os_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  const bool ok =
      flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && Peek(fd, max, enough, head);
  ::close(fd);
  return ok;
}

}  // namespace stdstreams
