// The bash completion as bash runs it: every option of the command line and every key of
// the settings file is offered, option values are completed, and operands are settings
// files, or any file once a dictionary is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/CommandLineOptions.h"
#include "settings/SettingKeys.h"
#include "support/RunInFolder.h"

namespace {

// What the completion offers for the words of a command line (the last one being
// completed), in folder.
std::set<std::string> Offered(const TempDir& dir, const std::vector<std::string>& words) {
  std::string script = "source '" XAMO_SOURCE_DIR "/data/completion/xamo.bash'; cd '" + dir.Path() +
                       "'; COMP_WORDS=(";
  for (const std::string& w : words) script += "'" + w + "' ";
  script += "); COMP_CWORD=" + std::to_string(words.size() - 1) +
            "; _xamo; printf '%s\\n' \"${COMPREPLY[@]}\"";
  TempDir scripts;
  WriteBytes(scripts / "complete.sh", script);
  FILE* out = popen(("bash " + scripts / "complete.sh" + " 2>&1").c_str(), "r");
  std::set<std::string> offered;
  char line[4096];
  while (out != nullptr && fgets(line, sizeof line, out) != nullptr) {
    std::string word = line;
    if (!word.empty() && word.back() == '\n') word.pop_back();
    if (!word.empty()) offered.insert(word);
  }
  if (out != nullptr) pclose(out);
  return offered;
}

TEST(CompletionTest, EveryOptionAndEveryKeyIsOffered) {
  TempDir dir;
  const std::set<std::string> options = Offered(dir, {"xamo", "-"});
  for (const commandline::OptionRow& row : commandline::OptionTable()) {
    EXPECT_EQ(1u, options.count(std::string("--") + row.long_name)) << row.long_name;
    if (row.short_name != 0) {
      EXPECT_EQ(1u, options.count(std::string("-") + row.short_name)) << row.short_name;
    }
  }
  const std::set<std::string> keys = Offered(dir, {"xamo", "--set", ""});
  for (const settingkeys::Key& key : settingkeys::All()) {
    EXPECT_EQ(1u, keys.count(std::string(key.section) + "." + key.name + "=")) << key.name;
  }
  EXPECT_EQ(settingkeys::All().size(), keys.size());
}

TEST(CompletionTest, ValuesAndOperands) {
  TempDir dir;
  WriteBytes(dir / "job.ini", "");
  WriteBytes(dir / "JOB2.INI", "");
  WriteBytes(dir / "notes.txt", "");
  WriteBytes(dir / "docs/a.txt", "");
  using Set = std::set<std::string>;
  struct Row {
    std::vector<std::string> words;
    Set offered;
  };
  const Row rows[] = {
      {{"xamo", "--quie"}, {"--quiet"}},
      {{"xamo", "-m", ""}, {"1", "2", "3"}},
      {{"xamo", "--charset=u"}, {"utf-8"}},
      {{"xamo", "--line-end", "cr"}, {"cr", "crcrlf", "crlf"}},
      {{"xamo", "--set", "Format.IN"}, {"Format.IN_LF=", "Format.IN_CMNT="}},
      {{"xamo", "-q", ""}, {"job.ini", "JOB2.INI", "docs"}},
      {{"xamo", "-d", "notes.txt", ""}, {"job.ini", "JOB2.INI", "docs", "notes.txt"}},
      {{"xamo", "-d", "notes.txt", "--output-dir", ""}, {"docs"}},
      {{"xamo", "--include", ""}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.words.back().empty() ? row.words[row.words.size() - 2] : row.words.back());
    EXPECT_EQ(row.offered, Offered(dir, row.words));
  }
}

}  // namespace
