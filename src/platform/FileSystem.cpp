// The file system on Linux. Tested by FileSystem_test.cpp.
//
// Share modes are open-file-description locks (F_OFD_SETLK) over the whole file: a reader
// holds a shared lock, a writer an exclusive one. OFD locks belong to the open file, not to
// the process, so two opens in one process exclude each other just as two programs do, and
// closing the descriptor releases the lock. A writer opens without O_TRUNC, takes its lock
// and only then truncates, so a file that someone is reading is never emptied.
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Cp932.h"
#include "platform/Path.h"

namespace fs {

namespace {

Error last_error = Error::None;

// Records why a call failed, from errno.
void SetErrorFromErrno() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      last_error = Error::NotFound;
      break;
    case EEXIST:
    case ENOTEMPTY:
      last_error = Error::Exists;
      break;
    default:
      last_error = Error::Other;
      break;
  }
}

bool Fail() {
  SetErrorFromErrno();
  return false;
}

int FailFd() {
  SetErrorFromErrno();
  return -1;
}

std::string OsName(const std::string& name) { return cp932::ToUtf8(name); }

bool StatName(const std::string& name, struct stat* st) {
  return ::stat(OsName(name).c_str(), st) == 0;
}

// True when the name leads to something (links followed).
bool FileIdentityExists(const std::string& name) {
  struct stat st;
  return StatName(name, &st);
}

// Closes fd keeping the errno that made the open fail.
void CloseKeepingErrno(int fd) {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

// Takes the whole-file lock of the given type. A conflict is the sharing violation. A file
// system that has no locks at all (some network and special files) is used without one,
// as any other program there would.
bool LockWholeFile(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) {
    CloseKeepingErrno(fd);
    last_error = Error::Sharing;
    return false;
  }
  if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return true;
  CloseKeepingErrno(fd);
  SetErrorFromErrno();
  return false;
}

// Opened without blocking so that a fifo cannot hang the open; reads and writes block again.
bool ClearNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

Error LastError() { return last_error; }

bool FileExists(const std::string& name) {
  struct stat st;
  return StatName(name, &st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat st;
  return StatName(name, &st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& name) {
  if (name.empty()) {
    last_error = Error::NotFound;
    return false;
  }
  // Every prefix that ends before a '/', then the whole name.
  for (std::string::size_type pos = name.find('/', 1);; pos = name.find('/', pos + 1)) {
    std::string prefix = pos == std::string::npos ? name : name.substr(0, pos);
    if (!prefix.empty() && prefix.back() != '/' && ::mkdir(OsName(prefix).c_str(), 0777) != 0) {
      int saved = errno;
      if (!DirectoryExists(prefix)) {
        errno = saved;
        return Fail();  // EEXIST here: a file is in the way
      }
    }
    if (pos == std::string::npos) break;
  }
  if (DirectoryExists(name)) return true;
  last_error = Error::Other;
  return false;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  std::string os_from = OsName(from);
  std::string os_to = OsName(to);
  if (::renameat2(AT_FDCWD, os_from.c_str(), AT_FDCWD, os_to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return Fail();
  // The file system cannot rename without replacing: a new link fails when the target
  // exists, and the old name goes only after the new one is in place.
  if (::link(os_from.c_str(), os_to.c_str()) != 0) return Fail();
  if (::unlink(os_from.c_str()) != 0) {
    int saved = errno;
    ::unlink(os_to.c_str());
    errno = saved;
    return Fail();
  }
  return true;
}

bool DeleteFile(const std::string& name) {
  if (::unlink(OsName(name).c_str()) == 0) return true;
  return Fail();
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (path::FullPath(a) == path::FullPath(b)) return true;
  struct stat sa, sb;
  return StatName(a, &sa) && StatName(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileIdentity(const std::string& name, std::uint64_t* device, std::uint64_t* inode) {
  struct stat st;
  if (name.empty() || !StatName(name, &st)) return false;
  *device = static_cast<std::uint64_t>(st.st_dev);
  *inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

int OpenShared(const std::string& name) {
  int fd = ::open(OsName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailFd();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  // A folder opens for reading here but is no file to read: refuse it as the open.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return FailFd();
  }
  if (!ClearNonBlocking(fd)) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  if (!LockWholeFile(fd, F_RDLCK)) return -1;
  return fd;
}

int CreateExclusive(const std::string& name, bool create_new) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (create_new ? O_EXCL : 0);
  int fd = ::open(OsName(name).c_str(), flags, 0666);
  if (fd < 0) return FailFd();
  if (!ClearNonBlocking(fd)) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  if (!LockWholeFile(fd, F_WRLCK)) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  if (S_ISREG(st.st_mode) && st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  return fd;
}

bool Read(int fd, void* buffer, std::size_t n, std::size_t* got) {
  *got = 0;
  for (;;) {
    ssize_t r = ::read(fd, buffer, n);
    if (r >= 0) {
      *got = static_cast<std::size_t>(r);
      return true;
    }
    if (errno != EINTR) return Fail();
  }
}

bool Write(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail();
    }
    if (w == 0) {
      errno = ENOSPC;
      return Fail();
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool Sync(int fd) {
  if (::fsync(fd) == 0) return true;
  // Special files (a terminal, /dev/null) have nothing to flush to a disk.
  if (errno == EINVAL || errno == EROFS) return true;
  return Fail();
}

std::int64_t Size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    SetErrorFromErrno();
    return -1;
  }
  return static_cast<std::int64_t>(st.st_size);
}

void Close(int fd) {
  if (fd >= 0) ::close(fd);
}

int OpenHeld(const std::string& name) {
  const std::string os_name = OsName(name);
  short lock = F_WRLCK;  // a write lock needs a descriptor open for writing
  int fd = ::open(os_name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    lock = F_RDLCK;
    fd = ::open(os_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return FailFd();
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    last_error = Error::Other;
    return -1;
  }
  if (!ClearNonBlocking(fd)) {
    CloseKeepingErrno(fd);
    return FailFd();
  }
  if (!LockWholeFile(fd, lock)) return -1;
  return fd;
}

std::string FinalTarget(const std::string& name) {
  // As many links as the kernel follows in one lookup.
  constexpr int kMaxLinks = 40;
  std::string current = path::FullPath(name);
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(OsName(current).c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(OsName(current).c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path::FullPath(name);
    target.resize(static_cast<std::size_t>(n));
    target = cp932::FromUtf8(target);
    const std::string next = target.front() == path::kDelimiter
                                 ? path::FullPath(target)
                                 : path::FullPath(path::FolderPart(current) + target);
    if (!FileIdentityExists(next)) return path::FullPath(name);
    current = next;
  }
  return path::FullPath(name);
}

bool RenameReplace(const std::string& from, const std::string& to) {
  if (::rename(OsName(from).c_str(), OsName(to).c_str()) == 0) return true;
  return Fail();
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string ta = FinalTarget(a);
  const std::string tb = FinalTarget(b);
  if (ta == tb) return true;
  if (path::FileNamePart(ta) != path::FileNamePart(tb)) return false;
  struct stat fa, fb;
  return StatName(path::FolderPart(ta), &fa) && StatName(path::FolderPart(tb), &fb) &&
         fa.st_dev == fb.st_dev && fa.st_ino == fb.st_ino;
}

}  // namespace fs
