// Tested by FileSystem_test.cpp.
#include "platform/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Charset.h"
#include "platform/Path.h"
#include "platform/StandardStreams.h"
#include "platform/TerminationSignals.h"

namespace {

using Error = FileSystem::Error;

// Stores why a call failed, from errno.
void SetError(Error* error, Error why) {
  if (error != nullptr) *error = why;
}

Error ErrorFromErrno() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return Error::kNotFound;
    case EEXIST:
    case ENOTEMPTY:
      return Error::kExists;
    default:
      return Error::kOther;
  }
}

bool Fail(Error* error) {
  SetError(error, ErrorFromErrno());
  return false;
}

int FailFd(Error* error) {
  SetError(error, ErrorFromErrno());
  return FileSystem::kNoFile;
}

void FillStat(const struct stat& st, FileStat* stat) {
  stat->kind = S_ISREG(st.st_mode)   ? FileStat::Kind::kFile
               : S_ISDIR(st.st_mode) ? FileStat::Kind::kFolder
                                     : FileStat::Kind::kOther;
  stat->size = static_cast<std::uint64_t>(st.st_size);
  stat->device = static_cast<std::uint64_t>(st.st_dev);
  stat->inode = static_cast<std::uint64_t>(st.st_ino);
  stat->modified_ns =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
bool LockWholeFile(int fd, short type, Error* error) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  lock.l_pid = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) {
    CloseKeepingErrno(fd);
    SetError(error, Error::kSharing);
    return false;
  }
  if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return true;
  CloseKeepingErrno(fd);
  return Fail(error);
}

// Opened without blocking so that a fifo cannot hang the open; reads and writes block again.
bool ClearNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The stream the program was started with, as a file of its own: no lock, no truncation.
int DuplicateStream(int stream, Error* error) {
  int fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return FailFd(error);
  return fd;
}

}  // namespace

FileSystem& PosixFileSystem::WithNames(const Charset& names) { return Default(names); }

std::string PosixFileSystem::OsName(const std::string& name) const { return names_.ToUtf8(name); }

int PosixFileSystem::OpenShared(const std::string& name, Error* error) {
  if (name == stdstreams::kInputName) return DuplicateStream(0, error);
  int fd = ::open(OsName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailFd(error);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  // A folder opens for reading here but is no file to read: refuse it as the open.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return FailFd(error);
  }
  if (!ClearNonBlocking(fd)) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  if (!LockWholeFile(fd, F_RDLCK, error)) return kNoFile;
  return fd;
}

int PosixFileSystem::CreateExclusive(const std::string& name, bool create_new, Error* error) {
  if (!create_new && name == stdstreams::kOutputName) return DuplicateStream(1, error);
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (create_new ? O_EXCL : 0);
  int fd = ::open(OsName(name).c_str(), flags, 0666);
  if (fd < 0) return FailFd(error);
  if (!ClearNonBlocking(fd)) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  if (!LockWholeFile(fd, F_WRLCK, error)) return kNoFile;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  if (S_ISREG(st.st_mode) && st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  return fd;
}

bool PosixFileSystem::Read(int file, void* buffer, std::size_t n, std::size_t* got, Error* error) {
  *got = 0;
  for (;;) {
    ssize_t r = ::read(file, buffer, n);
    if (r >= 0) {
      *got = static_cast<std::size_t>(r);
      return true;
    }
    if (errno != EINTR) return Fail(error);
    // A termination signal while waiting for a pipe or a terminal ends the input here:
    // the run stops at its next abort test.
    if (termsignals::Caught() != 0) return true;
  }
}

bool PosixFileSystem::Write(int file, const void* data, std::size_t n, Error* error) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(file, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Fail(error);
    }
    if (w == 0) {
      errno = ENOSPC;
      return Fail(error);
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool PosixFileSystem::Sync(int file, Error* error) {
  if (::fsync(file) == 0) return true;
  // Special files (a terminal, /dev/null) have nothing to flush to a disk.
  if (errno == EINVAL || errno == EROFS) return true;
  return Fail(error);
}

bool PosixFileSystem::Stat(int file, FileStat* stat, Error* error) {
  struct stat st;
  if (::fstat(file, &st) != 0) return Fail(error);
  FillStat(st, stat);
  return true;
}

bool PosixFileSystem::Close(int file, Error* error) {
  if (file < 0) return true;
  // The descriptor is released whatever close returns; EINTR is no failure of the data.
  if (::close(file) == 0 || errno == EINTR) return true;
  return Fail(error);
}

bool PosixFileSystem::StatName(const std::string& name, FileStat* stat, Error* error) {
  struct stat st;
  if (::stat(OsName(name).c_str(), &st) != 0) return Fail(error);
  FillStat(st, stat);
  return true;
}

bool PosixFileSystem::CreateFolder(const std::string& name, Error* error) {
  if (::mkdir(OsName(name).c_str(), 0777) == 0) return true;
  return Fail(error);
}

bool PosixFileSystem::RenameNoReplace(const std::string& from, const std::string& to,
                                      Error* error) {
  std::string os_from = OsName(from);
  std::string os_to = OsName(to);
  if (::renameat2(AT_FDCWD, os_from.c_str(), AT_FDCWD, os_to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return Fail(error);
  // The file system cannot rename without replacing: a new link fails when the target
  // exists, and the old name goes only after the new one is in place.
  if (::link(os_from.c_str(), os_to.c_str()) != 0) return Fail(error);
  if (::unlink(os_from.c_str()) != 0) {
    int saved = errno;
    ::unlink(os_to.c_str());
    errno = saved;
    return Fail(error);
  }
  return true;
}

bool PosixFileSystem::DeleteFile(const std::string& name, Error* error) {
  if (::unlink(OsName(name).c_str()) == 0) return true;
  return Fail(error);
}

bool PosixFileSystem::MayWrite(const std::string& name) {
  return ::access(OsName(name).c_str(), W_OK) == 0;
}

int PosixFileSystem::OpenHeld(const std::string& name, Error* error) {
  const std::string os_name = OsName(name);
  short lock = F_WRLCK;  // a write lock needs a descriptor open for writing
  int fd = ::open(os_name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    lock = F_RDLCK;
    fd = ::open(os_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return FailFd(error);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    SetError(error, Error::kOther);
    return kNoFile;
  }
  if (!ClearNonBlocking(fd)) {
    CloseKeepingErrno(fd);
    return FailFd(error);
  }
  if (!LockWholeFile(fd, lock, error)) return kNoFile;
  return fd;
}

std::string PosixFileSystem::FinalTarget(const std::string& name) {
  // As many links as the kernel follows in one lookup.
  constexpr int kMaxLinks = 40;
  const std::string full = path::FullPath(name, names_);
  std::string current = full;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(OsName(current).c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(OsName(current).c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return full;
    target.resize(static_cast<std::size_t>(n));
    target = names_.FromUtf8(target);
    const std::string next = target.front() == path::kDelimiter
                                 ? path::FullPath(target, names_)
                                 : path::FullPath(path::FolderPart(current) + target, names_);
    if (::stat(OsName(next).c_str(), &st) != 0) return full;  // a link that leads nowhere
    current = next;
  }
  return full;
}

bool PosixFileSystem::RenameReplace(const std::string& from, const std::string& to, Error* error) {
  if (::rename(OsName(from).c_str(), OsName(to).c_str()) == 0) return true;
  return Fail(error);
}

bool PosixFileSystem::RenameExchange(const std::string& a, const std::string& b, Error* error) {
  if (::renameat2(AT_FDCWD, OsName(a).c_str(), AT_FDCWD, OsName(b).c_str(), RENAME_EXCHANGE) == 0) {
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    SetError(error, Error::kUnsupported);
    return false;
  }
  return Fail(error);
}
