// The list files' INI object (Multi/autoexec.lst and the dialog's .lst files): the whole
// file is read into memory, reads and writes change only the memory, and UpdateFile
// rewrites the file as a whole. The rules are those of the in-memory INI class the list
// files were designed with: nothing is trimmed, values come back verbatim (quotes, blanks
// and ';' included), the first of duplicate sections and keys wins, and the file is written
// with CR LF line ends and one empty line after each section. Bytes are of the run's
// character set and are never transcoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Charset.h"
#include "platform/FileSystem.h"

class MemIniFile {
 public:
  /// The file is read and written through files, its texts are of charset; both must
  /// outlive the object.
  MemIniFile(FileSystem& files, const Charset& charset) : files_(&files), charset_(&charset) {}

  /// Remembers file_name (a name of the file system's) for UpdateFile and reads the file whole if
  /// it exists. A name that is not an existing file (a missing file, a folder) gives an empty
  /// object and true. False when the file exists but cannot be read (no access, locked by a writer,
  /// read error); the object is then empty.
  bool Open(const std::string& file_name);
  const std::string& FileName() const { return file_name_; }

  /// Replaces the content by the sections and lines of a file's bytes: lines end at CR LF,
  /// CR or LF, and everything from the first NUL byte on is ignored. The character set's
  /// byte order mark (UTF-8's) at the start is skipped.
  void SetText(std::string_view bytes);
  /// The bytes UpdateFile writes: per section "[name]", its lines and an empty line, every
  /// line ended by CR LF. An empty object gives "".
  std::string GetText() const;

  /// The text after the first '=' of the first line of the first section named section
  /// whose name before that '=' is key; def when there is none.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  /// ReadString read with the INI integer rule (IniInteger.h); def when not a number.
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  /// ReadInteger(section, key, def ? 1 : 0) != 0.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  /// Every line of the first section named section, verbatim and in file order (lines
  /// without '=' included); empty when there is no such section.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  /// Sets key=value in the first section named section (appended when there is none),
  /// replacing the first line with that key or else appending a line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  /// Writes the number in decimal.
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  /// Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  /// Erases every section.
  void Clear() { sections_.clear(); }

  /// Creates or truncates the file (exclusively, so a file in use is never emptied) and
  /// writes GetText(). False on any failure.
  bool UpdateFile() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::string> lines;
  };

  /// Index of the first section named name, or -1.
  int FindSection(std::string_view name) const;
  /// Index of the first line whose name before its first '=' is key, or -1.
  static int IndexOfName(const std::vector<std::string>& lines, std::string_view key);

  FileSystem* files_;
  const Charset* charset_;
  std::string file_name_;
  std::vector<Section> sections_;
};
