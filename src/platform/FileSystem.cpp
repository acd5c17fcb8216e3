// The calls every file system has in common, built on its primitive calls. Tested by
// FileSystem_test.cpp on both the POSIX file system and the tests' fake.
#include "platform/FileSystem.h"

#include "platform/Charset.h"
#include "platform/Path.h"
#include "platform/PosixFileSystem.h"

FileSystem& FileSystem::Default(const Charset& names) {
  // One object per character set: each is immutable, so all may share it.
  return names.Visit([](auto traits) -> FileSystem& {
    static PosixFileSystem posix(Charset::Of<decltype(traits)>());
    return posix;
  });
}

bool FileSystem::FileExists(const std::string& name) {
  FileStat stat;
  return StatName(name, &stat, nullptr) && stat.kind == FileStat::Kind::kFile;
}

bool FileSystem::DirectoryExists(const std::string& name) {
  FileStat stat;
  return StatName(name, &stat, nullptr) && stat.kind == FileStat::Kind::kFolder;
}

bool FileSystem::ForceDirectories(const std::string& name, Error* error) {
  if (name.empty()) {
    if (error != nullptr) *error = Error::kNotFound;
    return false;
  }
  // Every prefix that ends before a '/', then the whole name.
  for (std::string::size_type pos = name.find('/', 1);; pos = name.find('/', pos + 1)) {
    std::string prefix = pos == std::string::npos ? name : name.substr(0, pos);
    if (!prefix.empty() && prefix.back() != '/') {
      Error why = Error::kNone;
      // A name already taken is fine when it is a folder; a file in the way is not.
      if (!CreateFolder(prefix, &why) && !DirectoryExists(prefix)) {
        if (error != nullptr) *error = why;
        return false;
      }
    }
    if (pos == std::string::npos) break;
  }
  if (DirectoryExists(name)) return true;
  if (error != nullptr) *error = Error::kOther;
  return false;
}

bool FileSystem::SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (path::FullPath(a, Names()) == path::FullPath(b, Names())) return true;
  FileStat sa, sb;
  return StatName(a, &sa, nullptr) && StatName(b, &sb, nullptr) && sa.device == sb.device &&
         sa.inode == sb.inode;
}

bool FileSystem::FileIdentity(const std::string& name, std::uint64_t* device,
                              std::uint64_t* inode) {
  FileStat stat;
  if (name.empty() || !StatName(name, &stat, nullptr)) return false;
  *device = stat.device;
  *inode = stat.inode;
  return true;
}

std::int64_t FileSystem::Size(int file) {
  FileStat stat;
  if (!Stat(file, &stat, nullptr)) return -1;
  return static_cast<std::int64_t>(stat.size);
}

bool FileSystem::ReadWholeFile(const std::string& name, std::string* bytes) {
  bytes->clear();
  const int fd = OpenShared(name, nullptr);
  if (fd < 0) return false;
  bool ok = true;
  try {
    const std::int64_t size = Size(fd);
    if (size > 0) bytes->reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    for (;;) {
      std::size_t got = 0;
      if (!Read(fd, buffer, sizeof buffer, &got, nullptr)) {
        ok = false;
        break;
      }
      if (got == 0) break;
      bytes->append(buffer, got);
    }
  } catch (...) {
    Close(fd, nullptr);
    throw;
  }
  Close(fd, nullptr);
  if (!ok) bytes->clear();
  return ok;
}

bool FileSystem::SameName(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string ta = FinalTarget(a);
  const std::string tb = FinalTarget(b);
  if (ta == tb) return true;
  if (path::FileNamePart(ta) != path::FileNamePart(tb)) return false;
  FileStat fa, fb;
  return StatName(path::FolderPart(ta), &fa, nullptr) &&
         StatName(path::FolderPart(tb), &fb, nullptr) && fa.device == fb.device &&
         fa.inode == fb.inode;
}
