// Tested by FolderWalk_test.cpp and end to end by tests/e2e/FileJob_test.cpp.
#include "platform/FolderWalk.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace folderwalk {

namespace {

enum class Kind { kFile, kFolder, kSkipped };

// What an entry is, without following a symlink.
Kind KindOf(const std::string& full_name, unsigned char d_type) {
  switch (d_type) {
    case DT_REG:
      return Kind::kFile;
    case DT_DIR:
      return Kind::kFolder;
    case DT_UNKNOWN:
      break;  // some file systems do not say: ask
    default:
      return Kind::kSkipped;
  }
  struct stat st;
  if (::lstat(full_name.c_str(), &st) != 0) return Kind::kSkipped;
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  if (S_ISDIR(st.st_mode)) return Kind::kFolder;
  return Kind::kSkipped;
}

struct Entry {
  std::string name;
  unsigned char type;
};

bool ReadFolder(const std::string& folder, std::vector<Entry>* entries) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  // readdir returns null both at the end and on an error, so errno is cleared before each call and
  // only a nonzero value afterwards marks a failed read.
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;  // ".", ".." and hidden names
    entries->push_back(Entry{e->d_name, e->d_type});
    errno = 0;
  }
  // closedir may change errno; the readdir error is saved and put back so Walk can report it.
  const int why = errno;
  ::closedir(dir);
  errno = why;
  return why == 0;
}

}  // namespace

// Unlike KindOf, stat follows symlinks, so a link to a folder counts as one here.
bool IsFolder(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
  });
}

bool Walk(const std::string& folder, const Filter& filter, std::vector<std::string>* files,
          std::string* failed, int* error_number) {
  std::vector<Entry> entries;
  if (!ReadFolder(folder, &entries)) {
    *failed = folder;
    *error_number = errno;
    return false;
  }
  // std::string compares bytes as unsigned char, so "B" comes before "a", and a UTF-8 name comes
  // after every ASCII name.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // "a" gives "a/a.txt", "a/" stays "a/", and an empty folder gives bare entry names.
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const Entry& entry : entries) {
    // Exclusion is checked before the kind is known, so an excluded folder drops its whole
    // subtree.
    if (MatchesAny(filter.exclude, entry.name)) continue;
    const std::string full = prefix + entry.name;
    switch (KindOf(full, entry.type)) {
      case Kind::kFile:
        if (filter.include.empty() || MatchesAny(filter.include, entry.name))
          files->push_back(full);
        break;
      case Kind::kFolder:
        // The first unreadable subfolder ends the entire walk. Entries after it are not visited,
        // and the inner call has already set *failed and *error_number.
        if (!Walk(full, filter, files, failed, error_number)) return false;
        break;
      case Kind::kSkipped:
        break;
    }
  }
  return true;
}

}  // namespace folderwalk
