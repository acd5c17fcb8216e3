// File names on this platform. The delimiter is '/'; names are byte strings in the run's
// character set and are converted to UTF-8 only when they reach the operating system
// (FileSystem.h).
#pragma once

#include <string>
#include <string_view>

class Charset;

namespace path {

constexpr char kDelimiter = '/';

/// The name made absolute against the current folder (converted into names, the name's
/// character set), with "." and ".." folded lexically (symlinks are not resolved). An
/// empty name stays empty.
std::string FullPath(const std::string& name, const Charset& names);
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
/// Upper-cases the ASCII letters that are characters of text in charset (a trail byte is
/// never folded).
std::string UpperAscii(const std::string& text, const Charset& charset);
/// Lower-cases them likewise.
std::string LowerAscii(const std::string& text, const Charset& charset);
/// Whether text is word (ASCII, in upper case) in any letter case: "yes", "Yes" and "YES"
/// are YES. Text that equals an ASCII word is ASCII itself, so no character set is needed.
bool IsAsciiWord(std::string_view text, std::string_view word);

}  // namespace path
