// The menu entry (data/xamo.desktop) as a desktop runs it: its Exec line with a settings file
// opened from a file manager, started from the launcher's folder, and the entry's form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

const std::string kEntry = std::string(XAMO_SOURCE_DIR) + "/data/xamo.desktop";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of a key of the [Desktop Entry] group.
std::string Value(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// The Exec line's words, %f replaced by file (a plain split: the entry quotes nothing).
std::vector<std::string> ExecWords(const std::string& exec, const std::string& file) {
  std::vector<std::string> words;
  std::istringstream in(exec);
  for (std::string word; in >> word;) words.push_back(word == "%f" ? file : word);
  return words;
}

}  // namespace

// The shipped example opened from the menu entry: a launcher starts programs in its own
// folder (often /), yet the example's relative names are found beside it and its output is
// written there.
TEST(MenuEntryTest, OpensTheExampleFromItsOwnFolder) {
  TempDir dir;
  const std::string examples = dir / "examples";
  std::filesystem::create_directory(examples);
  for (const char* name : {"Xamo.ini", "sample.txt", "sample_dict.txt"}) {
    std::filesystem::copy_file(std::string(XAMO_SOURCE_DIR) + "/examples/" + name,
                               examples + "/" + name);
  }
  const std::vector<std::string> words =
      ExecWords(Value(ReadText(kEntry), "Exec"), examples + "/Xamo.ini");
  ASSERT_GE(words.size(), 2u);
  ASSERT_EQ(words.front(), "xamo");
  RunOptions options;
  options.args.assign(words.begin() + 1, words.end());
  options.cwd = "/";
  options.input = "n\n";
  const RunResult result = RunXamo(options);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(examples + "/sample_out.txt")) << result.err;
  EXPECT_FALSE(std::filesystem::exists("/sample_out.txt"));
}

// File managers offer the program for settings files: the MIME type the shared database
// gives *.ini files (text/plain; Wine adds its own type for them), and the entry is valid.
TEST(MenuEntryTest, DeclaresSettingsFilesAndValidates) {
  const std::string entry = ReadText(kEntry);
  const std::string mime = Value(entry, "MimeType");
  EXPECT_NE(mime.find("text/plain;"), std::string::npos) << mime;
  EXPECT_NE(mime.find("application/x-wine-extension-ini;"), std::string::npos) << mime;
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
  }
  TempDir dir;
  const std::string report = dir / "report";
  const int code =
      std::system(("desktop-file-validate '" + kEntry + "' >'" + report + "' 2>&1").c_str());
  EXPECT_EQ(code, 0) << ReadText(report);
  EXPECT_EQ(ReadText(report), "");
}
