// The settings file reader, with the rules of the system's profile-file API: sections and
// keys without regard to case, blanks around values dropped, one pair of enclosing quotes
// removed, values cut at 2047 bytes. The bytes are CP932 and are never transcoded.
#pragma once

#include <string>

class ProfileFile {
 public:
  /// Takes a fresh snapshot of the file, as the profile API's cache flush does.
  /// A missing or unreadable file reads as an empty one; the result tells which.
  bool Reload(const std::string& path);
  /// The value of key in the first section named section, or def (its trailing blanks
  /// removed) when the key is missing.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& def) const;

 private:
  std::string content_;
};
