// The files below a folder, for a run over whole folders (the command line's -r). Names are
// the operating system's (UTF-8 bytes, unconverted).
//
// The walk takes what a user means by "the files in this folder": regular files, and the
// folders below it. It skips every entry whose name begins with "." (hidden files and
// folders), every symlink (to a file or a folder: a link is not followed, so a link back
// to a parent cannot make the walk go round), and everything that is neither a regular file
// nor a folder (devices, fifos, sockets). Within each folder the entries come in the byte
// order of their names, a subfolder's files at the subfolder's place.
#pragma once

#include <string>
#include <vector>

namespace folderwalk {

/// Which names the walk takes, as glob patterns of fnmatch(3) on the entry's own name.
struct Filter {
  std::vector<std::string> include;  // files: when any are given, a file must match one
  std::vector<std::string> exclude;  // files and folders: a match is skipped
};

/// True when name (followed through symlinks) is a folder.
bool IsFolder(const std::string& name);

/// True when name matches one of the patterns.
bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name);

/// Appends the files below folder to *files, each as folder + "/" + the names below it.
/// False when a folder cannot be read: *failed is that folder and *error_number the
/// reason (errno); *files keeps what was found before.
bool Walk(const std::string& folder, const Filter& filter, std::vector<std::string>* files,
          std::string* failed, int* error_number);

}  // namespace folderwalk
