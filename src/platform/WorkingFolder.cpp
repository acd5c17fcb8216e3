// Tested by WorkingFolder_test.cpp.
#include "platform/WorkingFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace workingfolder {

std::string Absolute(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  // getcwd with a null buffer and size 0 allocates a buffer of the needed size, so it is copied
  // into full and freed right away.
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) return name;
  std::string full = cwd;
  std::free(cwd);
  // The slash is added only when missing: working folder "/" with "a.txt" gives "/a.txt", not
  // "//a.txt".
  if (full.empty() || full.back() != '/') full += '/';
  return full + name;
}

bool Enter(const std::string& folder, std::string* why) {
  // errno is read at once, before any other call can change it; why must not be null when chdir
  // fails.
  if (::chdir(folder.c_str()) == 0) return true;
  *why = std::strerror(errno);
  return false;
}

}  // namespace workingfolder
