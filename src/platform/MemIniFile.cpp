// Tested by MemIniFile_test.cpp.
//
// Parsing, line by line, with no trimming anywhere:
//   - an empty line, or one whose first byte is ';', is skipped (" ;x" is an ordinary line);
//   - a line whose first byte is '[' and last byte is ']' opens a section named by the
//     bytes between them, untrimmed; a duplicate name opens a separate section that lookups
//     never reach;
//   - any other line belongs to the current section verbatim, with or without '=';
//     lines before the first header are dropped. So " [In]" is no header but a plain line
//     of the section before it.
// There is no byte order mark handling: a UTF-8 mark makes the first line fail the '['
// test, and a UTF-16 file ends at its first NUL byte.
#include "platform/MemIniFile.h"

#include "platform/IniInteger.h"
#include "platform/IniText.h"

bool MemIniFile::Open(const std::string& file_name) {
  file_name_ = file_name;
  sections_.clear();
  if (!files_->FileExists(file_name)) return true;

  std::string bytes;
  if (!files_->ReadWholeFile(file_name, &bytes)) return false;
  SetText(bytes);
  return true;
}

void MemIniFile::SetText(std::string_view bytes) {
  sections_.clear();
  bytes = bytes.substr(0, bytes.find('\0'));
  // In a UTF-8 run a byte order mark is no part of the first line (in CP932 it is).
  bytes.remove_prefix(charset_->BomLength(bytes));
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;

    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      current = &sections_.back();
    } else if (current != nullptr) {
      current->lines.emplace_back(line);
    }
  }
}

std::string MemIniFile::GetText() const {
  std::string text;
  for (const Section& s : sections_) {
    text += '[';
    text += s.name;
    text += "]\r\n";
    for (const std::string& line : s.lines) {
      text += line;
      text += "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

int MemIniFile::FindSection(std::string_view name) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (initext::EqualsIgnoreCase(sections_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

int MemIniFile::IndexOfName(const std::vector<std::string>& lines, std::string_view key) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && initext::EqualsIgnoreCase(line.substr(0, eq), key)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string MemIniFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  int si = FindSection(section);
  if (si >= 0) {
    const std::vector<std::string>& lines = sections_[static_cast<std::size_t>(si)].lines;
    int i = IndexOfName(lines, key);
    if (i >= 0) {
      const std::string& line = lines[static_cast<std::size_t>(i)];
      return line.substr(line.find('=') + 1);
    }
  }
  return std::string(def);
}

std::int32_t MemIniFile::ReadInteger(std::string_view section, std::string_view key,
                                     std::int32_t def) const {
  return IniIntegerOr(ReadString(section, key, ""), def);
}

bool MemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> MemIniFile::ReadSectionValues(std::string_view section) const {
  int si = FindSection(section);
  if (si < 0) return {};
  return sections_[static_cast<std::size_t>(si)].lines;
}

void MemIniFile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  int si = FindSection(section);
  if (si < 0) {
    sections_.push_back({std::string(section), {}});
    si = static_cast<int>(sections_.size()) - 1;
  }
  std::vector<std::string>& lines = sections_[static_cast<std::size_t>(si)].lines;
  std::string line = std::string(key) + "=" + std::string(value);
  int i = IndexOfName(lines, key);
  if (i >= 0) {
    lines[static_cast<std::size_t>(i)] = std::move(line);
  } else {
    lines.push_back(std::move(line));
  }
}

void MemIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void MemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool MemIniFile::UpdateFile() const {
  int fd = files_->CreateExclusive(file_name_, false, nullptr);
  if (fd < 0) return false;
  std::string text = GetText();
  bool ok = files_->Write(fd, text.data(), text.size(), nullptr);
  // A failed close can be a deferred write error: the list is then incomplete.
  return files_->Close(fd, nullptr) && ok;
}
