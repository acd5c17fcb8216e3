// File names on this platform. The delimiter is '/'; names are byte strings in the run's
// character set (platform/RunCharset.h) and are converted to UTF-8 only when they reach the
// operating system (FileSystem.h).
#pragma once

#include <string>

namespace path {

constexpr char kDelimiter = '/';

/// The name made absolute against the current folder, with "." and ".." folded
/// lexically (symlinks are not resolved). An empty name stays empty.
std::string FullPath(const std::string& name);
/// The folder part: everything up to and including the last '/' ("" when none).
std::string FolderPart(const std::string& name);
/// The file-name part: everything after the last '/'.
std::string FileNamePart(const std::string& name);
/// The extension: from the last '.' after the last '/', the dot included; "" when none.
std::string Extension(const std::string& name);
/// The name with its extension replaced by ext (appended when it has none).
std::string ChangeExtension(const std::string& name, const std::string& ext);
/// The name with a '/' appended unless it already ends with one (or is empty).
std::string WithTrailingDelimiter(const std::string& name);
/// Upper-cases ASCII letters only (the system's ANSI rules never fold a trail byte).
std::string UpperAscii(const std::string& text);
/// Lower-cases ASCII letters only, leaving trail bytes of double-byte characters alone.
std::string LowerAscii(const std::string& text);

}  // namespace path
