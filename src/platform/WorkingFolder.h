// The process's working folder, with the operating system's names (UTF-8 bytes, as given).
#pragma once

#include <string>

namespace workingfolder {

/// name made absolute against the working folder, lexically (no link is resolved); name
/// itself when it is absolute or the working folder cannot be told.
std::string Absolute(const std::string& name);
/// Makes folder the working folder; false with the system's reason in *why.
bool Enter(const std::string& folder, std::string* why);

}  // namespace workingfolder
