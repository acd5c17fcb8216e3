// The settings file reader, with the rules of the system's profile-file API: sections and
// keys without regard to case, blanks around values dropped, one pair of enclosing quotes
// removed, values cut at 2047 bytes. The bytes are the run's (CP932 or UTF-8, as the file's
// CHARSET says) and are never transcoded (a file that starts with the UTF-16LE byte order
// mark is the one exception: it is read as Unicode and handed out in CP932, as the API
// does). A UTF-8 byte order mark at the start belongs to the first line, as for the API,
// unless the reader is told to skip it (a UTF-8 settings file).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class FileSystem;

class ProfileFile {
 public:
  /// Longest value handed out; longer values are cut (the API's 2048-byte buffer).
  static constexpr std::size_t kMaxValue = 2047;

  /// A key given for this run over the file's (a command-line option): it reads as if the
  /// file had the line key=value in its first section of that name.
  struct Override {
    std::string section;
    std::string key;
    std::string value;
  };

  /// Takes a fresh snapshot of the file (a name of files), as the profile API's cache flush
  /// does. A missing or unreadable file reads as an empty one; the result tells which.
  /// Without a file (SetNoFile) the snapshot stays empty and the result is true.
  bool Reload(FileSystem& files, const std::string& path);
  /// From now on there is no file behind the reader: every key has its default or its
  /// override.
  void SetNoFile();
  /// Keys that read as given whatever the file says, kept across Reload; for one key the
  /// last of the list counts. Values are trimmed as a file's are.
  void SetOverrides(std::vector<Override> overrides);
  /// Replaces the snapshot by the given file content.
  void SetContent(const std::string& bytes);
  /// The byte order marks that are skipped at the start of the content, whichever it
  /// begins with (default: none; a mark is then part of the first line). Applies to the
  /// snapshot at hand and the later ones.
  void SkipByteOrderMarks(std::vector<std::string> marks);
  /// The value of key: its override, else its value in the first section named section,
  /// else def (its trailing blanks removed) when the key is missing.
  std::string Get(const std::string& section, const std::string& key, const std::string& def) const;

 private:
  struct Entry {
    std::string key;
    std::string value;  // trimmed, still quoted and uncut
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  static std::string Found(std::string_view value);
  std::vector<Section> sections_;
  std::vector<Override> overrides_;
  std::string content_;  // the snapshot's bytes, for SkipByteOrderMarks
  std::vector<std::string> skipped_marks_;
  bool no_file_ = false;
};
