// File names: full paths folded by text, and the name parts the system takes apart.
// Tested by Path_test.cpp.
//
// Neither '/' (0x2F) nor '.' (0x2E) can be a later byte of a CP932 or UTF-8 character, so
// the functions that look for them scan bytes; only the case folding walks by characters
// (of the character set it is given).
#include "platform/Path.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Charset.h"

namespace path {

namespace {

// The current folder as a name of names, or "" when the system cannot tell it (a deleted
// folder).
std::string CurrentFolder(const Charset& names) {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return std::string();
  std::string folder = names.FromUtf8(cwd);
  std::free(cwd);
  return folder;
}

std::string::size_type LastDelimiter(const std::string& name) { return name.rfind(kDelimiter); }

// Position of the extension's dot, or npos.
std::string::size_type ExtensionDot(const std::string& name) {
  std::string::size_type dot = name.rfind('.');
  if (dot == std::string::npos) return dot;
  std::string::size_type slash = LastDelimiter(name);
  if (slash != std::string::npos && slash > dot) return std::string::npos;
  return dot;
}

template <typename Fold>
std::string FoldSingleBytes(const std::string& text, const Charset& charset, Fold fold) {
  std::string out = text;
  const char* begin = out.data();
  const char* end = begin + out.size();
  for (const char* p = begin; p < end;) {
    std::size_t len = charset.CharLength(p, end);
    if (len == 1) out[p - begin] = fold(*p);
    p += len;
  }
  return out;
}

}  // namespace

std::string FullPath(const std::string& name, const Charset& names) {
  if (name.empty()) return name;
  std::string combined;
  if (name[0] == kDelimiter) {
    combined = name;
  } else {
    std::string cwd = CurrentFolder(names);
    // Without a current folder the name stays relative and the system decides later.
    if (cwd.empty()) return name;
    combined = cwd + kDelimiter + name;
  }

  std::vector<std::string> parts;
  std::string::size_type pos = 0;
  while (pos <= combined.size()) {
    std::string::size_type next = combined.find(kDelimiter, pos);
    if (next == std::string::npos) next = combined.size();
    std::string part = combined.substr(pos, next - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = next + 1;
  }

  std::string full;
  for (const std::string& part : parts) full += kDelimiter + part;
  if (full.empty()) return std::string(1, kDelimiter);
  if (name.back() == kDelimiter) full += kDelimiter;
  return full;
}

std::string FolderPart(const std::string& name) {
  std::string::size_type slash = LastDelimiter(name);
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string FileNamePart(const std::string& name) {
  std::string::size_type slash = LastDelimiter(name);
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string Extension(const std::string& name) {
  std::string::size_type dot = ExtensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeExtension(const std::string& name, const std::string& ext) {
  std::string::size_type dot = ExtensionDot(name);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string WithTrailingDelimiter(const std::string& name) {
  if (name.empty() || name.back() == kDelimiter) return name;
  return name + kDelimiter;
}

std::string UpperAscii(const std::string& text, const Charset& charset) {
  return FoldSingleBytes(text, charset,
                         [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
}

std::string LowerAscii(const std::string& text, const Charset& charset) {
  return FoldSingleBytes(text, charset,
                         [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
}

bool IsAsciiWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != word[i]) return false;
  }
  return true;
}

}  // namespace path
