// Tested by ProfileFile_test.cpp.
//
// The rules of the settings reader:
//   - Any CR or LF ends a line; empty lines vanish; a last line without a line end counts.
//   - Every line is trimmed at both ends of SP, HT, VT (and FF, ^Z).
//   - A trimmed line starting with ';' is a comment ("#" is not).
//   - A line starting with '[' is a header: the name runs to the first ']' (found character
//     by character, so the trail byte 0x5D of a double-byte character is no ']') or to the
//     end of the line, and is trimmed; text after the ']' is ignored. A header on the first
//     line behind a UTF-8 byte order mark is lost, because the mark is not recognised.
//   - Any other line is a key line of the current section (lines before the first header
//     belong to no reachable section). The first '=' splits it: key right-trimmed, value
//     left-trimmed. A line without '=' defines no key.
//   - Lookup: the first section with the name (a later section of the same name is never
//     seen), in it the first key with the name; names compare without regard to case.
//   - A value found loses one enclosing pair of equal quotes (" or ') and is cut to 2047
//     bytes. The default comes back without its trailing spaces.
#include "platform/ProfileFile.h"

#include <string_view>
#include <utility>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/IniText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Position of the first ']' that is a character of its own, or npos.
std::size_t FindCloseBracket(std::string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == ']') return i;
    if (cp932::IsLeadByte(b)) ++i;
  }
  return std::string_view::npos;
}

// A file with the UTF-16LE byte order mark is read as Unicode; the rest is handed out in
// CP932 with '?' for characters CP932 lacks.
std::string DecodeUtf16Le(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return cp932::FromUtf16(units);
}

}  // namespace

bool ProfileFile::Reload(FileSystem& files, const std::string& path) {
  if (no_file_) return true;
  std::string bytes;
  bool ok = files.ReadWholeFile(path, &bytes);
  SetContent(bytes);
  return ok;
}

void ProfileFile::SetNoFile() {
  no_file_ = true;
  SetContent("");
}

void ProfileFile::SetOverrides(std::vector<Override> overrides) {
  overrides_ = std::move(overrides);
  for (Override& o : overrides_) o.value = std::string(Trim(o.value));
}

void ProfileFile::SkipByteOrderMarks(std::vector<std::string> marks) {
  if (marks == skipped_marks_) return;
  skipped_marks_ = std::move(marks);
  SetContent(std::string(std::move(content_)));
}

void ProfileFile::SetContent(const std::string& bytes) {
  content_ = bytes;
  sections_.clear();
  std::string decoded;
  std::string_view text = bytes;
  if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') {
    decoded = DecodeUtf16Le(text.substr(2));
    text = decoded;
  }
  for (const std::string& mark : skipped_marks_) {
    if (!mark.empty() && text.substr(0, mark.size()) == mark) {
      text.remove_prefix(mark.size());
      break;
    }
  }

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      std::size_t close = FindCloseBracket(line, 1);
      std::string_view name =
          line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1);
      sections_.push_back({std::string(Trim(name)), {}});
      continue;
    }
    if (sections_.empty()) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    sections_.back().entries.push_back(
        {std::string(TrimRight(line.substr(0, eq))), std::string(TrimLeft(line.substr(eq + 1)))});
  }
}

// A value as the API hands it out: one pair of enclosing quotes removed, cut to the longest
// value, and ended by an embedded NUL (the API hands out a C string).
std::string ProfileFile::Found(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  if (v.size() > kMaxValue) v = v.substr(0, kMaxValue);
  v = v.substr(0, v.find('\0'));
  return std::string(v);
}

std::string ProfileFile::Get(const std::string& section, const std::string& key,
                             const std::string& def) const {
  for (auto o = overrides_.rbegin(); o != overrides_.rend(); ++o) {
    if (initext::EqualsIgnoreCase(o->section, section) && initext::EqualsIgnoreCase(o->key, key))
      return Found(o->value);
  }
  for (const Section& s : sections_) {
    if (!initext::EqualsIgnoreCase(s.name, section)) continue;
    for (const Entry& e : s.entries) {
      if (initext::EqualsIgnoreCase(e.key, key)) return Found(e.value);
    }
    break;  // only the first section of that name is ever looked at
  }
  std::string_view d = def;
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  return std::string(d);
}
