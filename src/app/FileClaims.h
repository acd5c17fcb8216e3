// The files of a run by identity, for the checks against clobbering: every name the run
// reads or writes is claimed in turn, and a claim that would make the run overwrite a file
// it reads or has written is a clash.
//
// Two names are one file by the same-file rule: the same full path, or names that reach the
// same file (device and inode), so a symlink or a hard link to a file counts as the file.
// A name that does not exist yet is one file with another when both lie in the same folder
// (by identity, so a link to the folder counts) under the same file name.
//
// Claims on one file clash when either of them writes, unless both belong to one pair: an
// input that is its own output is worked in place, and a backup that is a link to its
// input gets the input's former content. Reading a file twice is no clash. Names are run texts;
// empty names claim nothing (they fail when they are opened).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class FileSystem;

class FileClaims {
 public:
  /// files is not owned and must outlive the claims.
  explicit FileClaims(FileSystem& files) : files_(files) {}

  enum class Use {
    kNone,
    kInput,       // read: an input of a pair
    kDictionary,  // read: a dictionary
    kOutput,      // written: an output, or the backup of an input worked in place
    kCountList,   // written: a count list or a new dictionary
  };
  /// The owner of claims that belong to no pair.
  static constexpr std::size_t kNoPair = static_cast<std::size_t>(-1);

  /// Claims name for use by pair (kNoPair for none). Returns the use of the earliest
  /// claim on the same file that this one clashes with, or kNone; the claim is recorded
  /// either way.
  Use Claim(const std::string& name, Use use, std::size_t pair);

  /// The key that is equal for two names exactly when they are one file by the rule above.
  std::string FileKey(const std::string& name);

 private:
  struct Entry {
    Use use;
    std::size_t pair;
  };
  FileSystem& files_;
  std::map<std::string, std::vector<Entry>> claims_;
};
