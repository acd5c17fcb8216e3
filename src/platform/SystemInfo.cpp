// Process and system facts on Linux.
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

#include "platform/Path.h"
#include "platform/RunCharset.h"

namespace sysinfo {

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::uint32_t OsMajorVersion() {
  struct utsname name;
  if (::uname(&name) != 0) return 0;
  std::uint32_t major = 0;
  for (const char* p = name.release; *p >= '0' && *p <= '9'; ++p) {
    if (major > 100000) return 0;  // not a version number
    major = major * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  return major;
}

std::string ProgramFolder() {
  std::string exe = ProgramFile();
  if (exe.empty()) return std::string();
  return path::FolderPart(runcharset::FromUtf8(exe));
}

std::string ProgramFile() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace sysinfo
