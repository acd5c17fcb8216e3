// Process and system facts.
#pragma once

#include <cstdint>
#include <string>

namespace sysinfo {

/// The current process number.
std::uint32_t ProcessId();
/// Major version of the operating system (the kernel release's first number), 0 if unknown.
std::uint32_t OsMajorVersion();
/// Folder of the running program with a trailing '/', in the run's character set.
std::string ProgramFolder();
/// The running program's file as the operating system names it (bytes as they are, not
/// converted); "" when it cannot be told.
std::string ProgramFile();

}  // namespace sysinfo
