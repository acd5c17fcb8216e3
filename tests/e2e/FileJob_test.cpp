// Jobs without a settings file, as a user runs them: the dictionaries over named files, over
// whole folders (-r) or over standard input, each file read and written with its own line
// end, and the run's checks before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Charset.h"
#include "support/RunInFolder.h"

namespace {

std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The same job through a settings file that names the line ends and the character set, and
// without one: the outputs are equal and as expected, whatever line ends the input and the
// dictionary have (the replacement's \n is the input's line end).
TEST(FileJobTest, EachFileKeepsItsLineEndInEitherCharacterSet) {
  struct Row {
    const char* charset;
    const char* in_end;
    const char* dict_end;
    const char* mode;
  };
  const Row rows[] = {
      {"UTF-8", "\n", "\n", "1"},   {"UTF-8", "\r\n", "\r\n", "1"}, {"CP932", "\n", "\r\n", "1"},
      {"CP932", "\r\n", "\n", "2"}, {"UTF-8", "\r", "\n", "2"},     {"CP932", "\r\n", "\r\n", "3"},
  };
  auto name_of = [](const std::string& end) {
    return end == "\n" ? "LF" : end == "\r\n" ? "CRLF" : "CR";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.charset) + " input " + name_of(row.in_end) + ", dictionary " +
                 name_of(row.dict_end) + ", mode " + row.mode);
    const Charset& charset = *Charset::FromSetting(row.charset);
    auto text = [&](const std::vector<std::string>& lines, const std::string& end) {
      return charset.FromUtf8(Lines(lines, end));
    };
    TempDir dir;
    WriteBytes(dir / "dict.txt", text({"猫 犬", "改行 A\\nB"}, row.dict_end));
    WriteBytes(dir / "in.txt", text({"猫と改行", "2行目 猫"}, row.in_end));
    WriteBytes(dir / "x.ini", Settings({.file = std::string("MODE=") + row.mode + "\r\n",
                                        .format = std::string("IN_LF=") + name_of(row.in_end) +
                                                  "\r\nDICT_LF=" + name_of(row.dict_end) +
                                                  "\r\nCHARSET=" + row.charset + "\r\n",
                                        .message = "END=OFF\r\n"}));
    std::vector<std::string> args = {"-d", "dict.txt", "-m", row.mode, "-q", "-o", "job.txt"};
    if (std::string(row.charset) == "CP932") args.insert(args.end(), {"-e", "cp932"});
    args.push_back("in.txt");

    const RunResult job = RunIn(dir, args);
    EXPECT_EQ(0, job.exitCode) << job.err;
    EXPECT_EQ("", job.err);
    const RunResult settings = RunIn(dir);
    EXPECT_EQ(0, settings.exitCode) << settings.err;
    const std::string expected =
        text({"犬とA" + std::string(row.in_end) + "B", "2行目 犬"}, row.in_end);
    EXPECT_EQ(expected, ReadBytes(dir / "job.txt"));
    EXPECT_EQ(expected, ReadBytes(dir / "out.txt"));
  }
}

// A filter, like sed in a pipe: standard input to standard output, alone or among files.
TEST(FileJobTest, StandardInputToStandardOutput) {
  TempDir dir;
  WriteBytes(dir / "dict.txt", "cat dog\n");
  WriteBytes(dir / "a.txt", "cat one\n");
  RunResult r = RunIn(dir, {"-d", "dict.txt", "-q"}, "a cat\r\nno line end cat");
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("a dog\r\nno line end dog", r.out);
  EXPECT_EQ("", r.err);

  // CR CR LF ends are kept byte for byte.
  r = RunIn(dir, {"-d", "dict.txt", "-q", "-"}, "cat\r\r\nx\r\r\n");
  EXPECT_EQ("dog\r\r\nx\r\r\n", r.out);

  r = RunIn(dir, {"-d", "dict.txt", "-q", "a.txt", "-"}, "cat two\n");
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("dog one\ndog two\n", r.out);

  // Without -q the end message goes to standard error, never into the output.
  r = RunIn(dir, {"-d", "dict.txt"}, "cat\n");
  EXPECT_EQ("dog\n", r.out);
  EXPECT_EQ(0u, r.err.rfind("information: 処理が終了しました", 0)) << r.err;
  EXPECT_EQ("cat one\n", ReadBytes(dir / "a.txt"));
}

// A dictionary from a pipe (a shell's <(...)) is looked at for its line end without taking
// its bytes: its CRLF entries replace without a stray CR.
TEST(FileJobTest, ADictionaryFromAPipe) {
  TempDir dir;
  int pipe_fds[2];
  ASSERT_EQ(0, pipe(pipe_fds));
  const std::string dict = "cat dog\r\nbird fish\r\n";
  ASSERT_EQ(static_cast<ssize_t>(dict.size()), write(pipe_fds[1], dict.data(), dict.size()));
  close(pipe_fds[1]);
  const RunResult r =
      RunIn(dir, {"-d", "/dev/fd/" + std::to_string(pipe_fds[0]), "-q"}, "cat bird\n");
  close(pipe_fds[0]);
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("dog fish\n", r.out);
}

// Folders with -r: the files below them in name order, hidden names and symlinks left out
// (a link back to a parent is no loop), --include and --exclude by name; a named file is
// taken whatever its name. In place every file keeps a .bak backup.
TEST(FileJobTest, FoldersWithRecursive) {
  auto make_tree = [](const TempDir& dir) {
    WriteBytes(dir / "dict.txt", "cat dog\n");
    for (const char* name : {"docs/a.txt", "docs/b.md", "docs/sub/c.txt", "docs/sub/skip.txt",
                             "docs/.hidden.txt", "docs/.git/d.txt"}) {
      WriteBytes(dir / name, "cat\n");
    }
    EXPECT_EQ(0, symlink("..", (dir / "docs/sub/loop").c_str()));
    EXPECT_EQ(0, symlink("a.txt", (dir / "docs/link.txt").c_str()));
  };
  {
    TempDir dir;
    make_tree(dir);
    const RunResult r = RunIn(dir, {"-d", "dict.txt", "-i", "-q", "-r", "--include", "*.txt",
                                    "--exclude", "skip*", "docs", "docs/.hidden.txt"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    for (const char* name : {"docs/a.txt", "docs/sub/c.txt", "docs/.hidden.txt"}) {
      EXPECT_EQ("dog\n", ReadBytes(dir / name)) << name;
      EXPECT_EQ("cat\n",
                ReadBytes(dir / (std::string(name, std::string(name).size() - 4) + ".bak")));
    }
    for (const char* name : {"docs/b.md", "docs/sub/skip.txt", "docs/.git/d.txt"}) {
      EXPECT_EQ("cat\n", ReadBytes(dir / name)) << name;
    }
  }
  {
    // Into another folder under the same names and subfolders; the inputs stay.
    TempDir dir;
    make_tree(dir);
    const auto before = FolderSnapshot(dir / "docs");
    const RunResult r = RunIn(dir, {"-d", "dict.txt", "-q", "-r", "--output-dir", "out", "docs"});
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(before, FolderSnapshot(dir / "docs"));
    const std::map<std::string, std::string> out = {{"a.txt", "dog\n"},
                                                    {"b.md", "dog\n"},
                                                    {"sub/", ""},
                                                    {"sub/c.txt", "dog\n"},
                                                    {"sub/skip.txt", "dog\n"}};
    EXPECT_EQ(out, FolderSnapshot(dir / "out"));
  }
}

// What the run would write is checked against what it reads before anything is written:
// a refusal names the file and leaves every file as it was.
TEST(FileJobTest, RefusedBeforeAnythingIsWritten) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // %D is the test's folder
  };
  const Row rows[] = {
      {"an output that is another input",
       {"-d", "dict.txt", "--output-dir", "out", "a.txt", "out/a.txt"},
       "error: 出力ファイル %Dout/a.txt "
       "は他の入力ファイル・辞書ファイル以外でなければなりません\n"},
      {"the dictionary worked in place",
       {"-d", "dict.txt", "-i", "a.txt", "dict.txt"},
       "error: 出力ファイル %Ddict.txt は他の入力ファイル・辞書ファイル以外でなければなりません\n"},
      {"one file named twice in place",
       {"-d", "dict.txt", "-i", "a.txt", "./a.txt"},
       "error: 出力ファイル %Da.txt は他の入力ファイル・辞書ファイル以外でなければなりません\n"},
      {"two count lists in one file",
       {"-d", "dict.txt", "-d", "dict.dat", "--count-list", "a.txt"},
       "error: COUNTLIST=YESの場合、複数の辞書ファイルのCOUNTLIST用ファイルが %Ddict.cnt に"
       "重なります。辞書ファイルの名前は拡張子を除いて別々でなければなりません\n"},
      {"a folder without -r",
       {"-d", "dict.txt", "out"},
       "error: out はフォルダです（フォルダの中のファイルを置換するには -r を指定してください）\n"},
      {"a folder without files",
       {"-d", "dict.txt", "-r", "out", "--include", "*.md"},
       "error: 入力ファイルが一つもありません\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir / "dict.txt", "cat dog\n");
    WriteBytes(dir / "dict.dat", "dog cat\n");
    WriteBytes(dir / "a.txt", "cat\n");
    WriteBytes(dir / "out/a.txt", "cat\n");
    const auto before = FolderSnapshot(dir.Path());
    const RunResult r = RunIn(dir, row.args);
    EXPECT_EQ(1, r.exitCode);
    std::string message = row.message;
    for (std::size_t at; (at = message.find("%D")) != std::string::npos;) {
      message.replace(at, 2, dir.Path());
    }
    EXPECT_EQ(message, r.err);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(before, FolderSnapshot(dir.Path()));
  }
}

// Many files are one run: it stops at the first file that fails, as the batch list does;
// the files before it are finished, the ones after it untouched.
TEST(FileJobTest, TheRunStopsAtTheFirstFailedFile) {
  TempDir dir;
  WriteBytes(dir / "dict.txt", "cat dog\n");
  WriteBytes(dir / "a.txt", "cat\n");
  WriteBytes(dir / "c.txt", "cat\n");
  const RunResult r = RunIn(dir, {"-d", "dict.txt", "-i", "-q", "a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + dir.Path() + "b.txt が開けません\n", r.err);
  EXPECT_EQ("dog\n", ReadBytes(dir / "a.txt"));
  EXPECT_EQ("cat\n", ReadBytes(dir / "c.txt"));
  EXPECT_FALSE(PathExists(dir / "c.bak"));
}

}  // namespace
