// Process and system facts.
#pragma once

#include <cstdint>
#include <string>

class Charset;

namespace sysinfo {

/// The current process number.
std::uint32_t ProcessId();
/// Folder of the running program with a trailing '/', as a name of names.
std::string ProgramFolder(const Charset& names);
/// The running program's file as the operating system names it (bytes as they are, not
/// converted); "" when it cannot be told.
std::string ProgramFile();

}  // namespace sysinfo
