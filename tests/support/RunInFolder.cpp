/*
 * Builds settings text, runs the program in a test folder through RunXamo, and snapshots a folder
 * tree so that a test can compare it before and after a run.
 */
#include "RunInFolder.h"

#include <filesystem>

std::string Settings(const SettingsText& text) {
  // Each part is appended as it stands, so it must end with its own CR LF, or the next section
  // header joins its last line.
  return "[File]\r\nIN=" + text.in + "\r\nDICT=" + text.dict + "\r\nOUT=" + text.out + "\r\n" +
         text.file + "[Format]\r\n" + text.format + "[Message]\r\n" + text.message;
}

RunResult RunIn(const TempDir& dir, const std::vector<std::string>& args, const std::string& input,
                const std::string& program) {
  RunOptions options;
  options.args = args;
  options.cwd = dir.Path();
  options.input = input;
  options.program = program;
  return RunXamo(options);
}

std::map<std::string, std::string> FolderSnapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    // The symlink test comes first because is_regular_file and is_directory follow links; a linked
    // folder is recorded as its target text and not walked.
    if (it->is_symlink()) {
      files[name] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_regular_file()) {
      files[name] = ReadBytes(it->path().string());
    } else if (it->is_directory()) {
      // An empty folder still gets a key, so adding or removing one changes the snapshot.
      files[name + "/"] = "";
    }
  }
  return files;
}
