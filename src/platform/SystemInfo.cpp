// Process and system facts on Linux.
#include "platform/SystemInfo.h"

#include <unistd.h>

#include <vector>

#include "platform/Charset.h"
#include "platform/Path.h"

namespace sysinfo {

std::uint32_t ProcessId() { return static_cast<std::uint32_t>(::getpid()); }

// Empty when ProgramFile fails; otherwise the operating system's UTF-8 name is converted to names
// before its folder is taken.
std::string ProgramFolder(const Charset& names) {
  std::string exe = ProgramFile();
  if (exe.empty()) return std::string();
  return path::FolderPart(names.FromUtf8(exe));
}

std::string ProgramFile() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    // readlink cuts a long name silently, so only a count below the buffer size proves it whole;
    // otherwise the buffer doubles (4096, 8192) and the link is read again.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace sysinfo
