// The command line's options over a settings file, as a user meets them: each option does
// what its key does in the file (the file itself unchanged), a wrong command line is a usage
// error with exit status 2 before anything is read or written, and relative names can be
// taken from the settings file's folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/RunInFolder.h"

namespace {

struct Fixture {
  std::string dict = "cat dog\r\ndog bird\r\n";
  std::string in = "cat and dog\r\n";
  SettingsText settings;
};

// Each option against the key it stands for: a run with the option over x.ini gives what a
// run of y.ini, x.ini with the key written into it, gives: the same files, messages and
// exit code.
TEST(OptionsTest, EachOptionDoesWhatItsKeyDoes) {
  struct Row {
    const char* name;
    std::vector<std::string> options;
    std::function<void(Fixture&)> base;        // the fixture for the row
    std::function<void(SettingsText&)> keyed;  // y.ini: x.ini with the key
    std::vector<std::string> files;            // compared after the runs
  };
  const auto nothing = [](Fixture&) {};
  const Row rows[] = {
      {"-d is DICT",
       {"-d", "other.txt"},
       nothing,
       [](SettingsText& t) { t.dict = "other.txt"; },
       {"out.txt"}},
      {"-m is MODE",
       {"-m", "2"},
       nothing,
       [](SettingsText& t) { t.file += "MODE=2\r\n"; },
       {"out.txt"}},
      {"-i is OUT=IN, with the backup",
       {"-i"},
       nothing,
       [](SettingsText& t) { t.out = "in.txt"; },
       {"in.txt", "in.bak", "out.txt"}},
      {"--no-backup is IFSAME=NOBACKUP",
       {"-i", "--no-backup"},
       nothing,
       [](SettingsText& t) {
         t.out = "in.txt";
         t.file += "IFSAME=NOBACKUP\r\n";
       },
       {"in.txt", "in.bak"}},
      {"-o is OUT",
       {"-o", "sub/o.txt"},
       nothing,
       [](SettingsText& t) { t.out = "sub/o.txt"; },
       {"sub/o.txt", "out.txt"}},
      {"-e is CHARSET (a lone 0xA2 is a character of CP932 only)",
       {"-e", "utf-8"},
       [](Fixture& f) {
         f.dict = "\xA2 X\r\n";
         f.in = "\xE3\x82\xA2\r\n";
       },
       [](SettingsText& t) { t.format += "CHARSET=UTF-8\r\n"; },
       {"out.txt"}},
      {"--line-end is IN_LF",
       {"--line-end", "LF"},
       [](Fixture& f) {
         f.dict = "b\r X\r\n";
         f.in = "a\r\nb\r\n";
       },
       [](SettingsText& t) { t.format += "IN_LF=LF\r\n"; },
       {"out.txt"}},
      {"--delimiter is DICT_DLMT",
       {"--delimiter", ","},
       [](Fixture& f) {
         f.dict = "a,b X\r\n";
         f.in = "a,b\r\n";
       },
       [](SettingsText& t) { t.format += "DICT_DLMT=,\r\n"; },
       {"out.txt"}},
      {"--ignore-case is IGNORE_CASE=TRUE",
       {"--ignore-case"},
       [](Fixture& f) {
         f.settings.file = "MODE=3\r\n";
         f.in = "Cat\r\n";
       },
       [](SettingsText& t) { t.format += "IGNORE_CASE=TRUE\r\n"; },
       {"out.txt"}},
      {"--count-list is COUNTLIST=YES",
       {"--count-list"},
       nothing,
       [](SettingsText& t) { t.file += "COUNTLIST=YES\r\n"; },
       {"out.txt", "dict.cnt"}},
      {"-q is END=OFF and PROGRESS=OFF",
       {"-q"},
       [](Fixture& f) { f.settings.message = ""; },
       [](SettingsText& t) { t.message += "END=OFF\r\nPROGRESS=OFF\r\n"; },
       {"out.txt"}},
      {"--set reaches any key",
       {"--set", "format.DICT_CMNT=#"},
       [](Fixture& f) {
         f.dict = "# X\r\ncat dog\r\n";
         f.in = "# cat\r\n";
       },
       [](SettingsText& t) { t.format += "DICT_CMNT=#\r\n"; },
       {"out.txt"}},
      {"--set is checked as the file is",
       {"--set", "Message.SHOWCOUNT=-2"},
       nothing,
       [](SettingsText& t) { t.message += "SHOWCOUNT=-2\r\n"; },
       {}},
      {"the last of two options for one key counts",
       {"-m", "3", "--set", "File.MODE=2"},
       nothing,
       [](SettingsText& t) { t.file += "MODE=2\r\n"; },
       {"out.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture fixture;
    fixture.settings.message = "END=OFF\r\n";
    row.base(fixture);
    SettingsText keyed = fixture.settings;
    row.keyed(keyed);
    const std::string base = Settings(fixture.settings);

    struct Outcome {
      RunResult result;
      std::vector<std::string> files;
    };
    auto run = [&](const std::vector<std::string>& args, const std::string& ini,
                   const std::string& text) {
      TempDir dir;
      WriteBytes(dir / "dict.txt", fixture.dict);
      WriteBytes(dir / "other.txt", "cat fish\r\n");
      WriteBytes(dir / "in.txt", fixture.in);
      WriteBytes(dir / ini, text);
      Outcome outcome{RunIn(dir, args), {}};
      for (const std::string& f : row.files) {
        outcome.files.push_back(PathExists(dir / f) ? ReadBytes(dir / f) : "(none)");
      }
      EXPECT_EQ(text, ReadBytes(dir / ini)) << "the settings file changed";
      return outcome;
    };
    std::vector<std::string> args = row.options;
    args.push_back("x.ini");
    const Outcome with_option = run(args, "x.ini", base);
    const Outcome with_key = run({"y.ini"}, "y.ini", Settings(keyed));
    EXPECT_EQ(with_key.result.exitCode, with_option.result.exitCode);
    EXPECT_EQ(with_key.result.err, with_option.result.err);
    EXPECT_EQ(with_key.result.out, with_option.result.out);
    EXPECT_EQ(with_key.files, with_option.files);
    // The key shows in what the run leaves (or, with no file, in its message).
    if (!row.files.empty()) {
      EXPECT_NE(std::vector<std::string>(row.files.size(), "(none)"), with_key.files);
    }
  }
}

// A wrong command line says so in one line (and where the usage is) and exits with 2
// before anything is read or written.
TEST(OptionsTest, UsageErrorsExitTwoAndTouchNothing) {
  const std::vector<std::vector<std::string>> rows = {
      {"-q", "--foo", "x.ini"},
      {"-i", "--dict"},
      {"-q", "--in-plac", "x.ini"},
      {"-m", "9", "x.ini"},
      {"-e", "euc-jp", "x.ini"},
      {"--set", "File.NOSUCHKEY=1", "x.ini"},
      {"-q", "x.ini", "in.txt"},
      {"-i", "-o", "o.txt", "x.ini"},
      {"-d", "dict.txt", "-o", "o.txt", "in.txt", "x.txt"},
      {"-d", "dict.txt", "-i", "-"},
      {"-d", "dict.txt", "-i", "-o", "o.txt", "in.txt"},
      {"-d", "dict.txt", "-r"},
      {"-d", "dict.txt", "--exclude", "*.bak", "in.txt"},
      {"-r", "x.ini"},
  };
  for (const std::vector<std::string>& args : rows) {
    SCOPED_TRACE(args[1]);
    TempDir dir;
    WriteBytes(dir / "dict.txt", "cat dog\r\n");
    WriteBytes(dir / "in.txt", "cat\r\n");
    WriteBytes(dir / "x.ini", Settings({.out = "in.txt"}));
    const auto before = FolderSnapshot(dir.Path());
    const RunResult r = RunIn(dir, args);
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ(0u, r.err.rfind("xamo: ", 0)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("\nTry 'xamo --help' for more information.\n"));
    EXPECT_EQ("", r.out);
    EXPECT_EQ(before, FolderSnapshot(dir.Path()));
  }
}

// Relative names in a settings file are taken from the working folder, or, with
// --relative-to-settings, from the settings file's own folder.
TEST(OptionsTest, RelativeNamesFromTheSettingsFolder) {
  TempDir dir;
  WriteBytes(dir / "job/dict.txt", "cat dog\r\n");
  WriteBytes(dir / "job/in.txt", "cat\r\n");
  WriteBytes(dir / "job/x.ini", Settings({.message = "END=OFF\r\n"}));

  RunResult r = RunIn(dir, {"-q", "job/x.ini"});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + dir.Path() + "in.txt が開けません\n", r.err);

  r = RunIn(dir, {"--relative-to-settings", "job/x.ini"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("dog\r\n", ReadBytes(dir / "job/out.txt"));
  EXPECT_FALSE(PathExists(dir / "out.txt"));
}

}  // namespace
