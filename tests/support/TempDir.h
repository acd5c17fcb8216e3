// A temporary folder for a test, removed with everything in it at the end of the test,
// and small helpers to write and read whole files as bytes.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The folder, with a trailing '/'.
  const std::string& Path() const { return path_; }
  /// Path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

/// Writes bytes to a file, creating missing parent folders.
void WriteBytes(const std::string& file, const std::string& bytes);
/// Reads a whole file; "" when it cannot be read.
std::string ReadBytes(const std::string& file);
bool PathExists(const std::string& file);
