// The file pass in mode 1 as a user meets it: settings, dictionary and input in a folder,
// the program run in the terminal, output bytes, messages on standard error and the exit
// code compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

// Varying parts of one settings file; a default Files gives comma-delimited entries, END=OFF in
// [Message] and out.txt as the output.
struct Files {
  std::string settings;  // the [File] lines after IN, DICT and OUT, and further sections
  std::string format;    // lines of [Format] after DICT_DLMT
  // Setting message replaces END=OFF, so a test that still wants the end message off appends it
  // again.
  std::string message = "END=OFF\r\n";
  std::string out = "out.txt";
};

// f.settings lands inside [File] after OUT, so any section it opens ends where [Format] begins;
// f.format follows DICT_DLMT in the same way.
std::string Settings(const Files& f) {
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=" + f.out + "\r\n" + f.settings +
         "[Format]\r\nDICT_DLMT=,\r\n" + f.format + "[Message]\r\n" + f.message;
}

// x.ini is the only argument and dir the working folder, so the relative names IN, DICT and OUT
// resolve there; answers are fed to the program as input for its questions.
RunResult RunWith(const TempDir& dir, const Files& files, const std::string& dictionary,
                  const std::string& input, const std::string& answers = "") {
  WriteBytes(dir / "x.ini", Settings(files));
  WriteBytes(dir / "dict.txt", dictionary);
  WriteBytes(dir / "in.txt", input);
  RunOptions options;
  options.args = {"x.ini"};
  options.cwd = dir.Path();
  options.input = answers;
  return RunXamo(options);
}

// Names in the folder that start with _tmp or _org: what an exchange may leave.
std::vector<std::string> Leftovers(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = e.path().filename().string();
    // rfind from position 0 only tests the start of the name, which makes it a prefix match.
    if (name.rfind("_tmp", 0) == 0 || name.rfind("_org", 0) == 0) names.push_back(name);
  }
  return names;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one byte after each hit, so overlapping occurrences count: "aa" in "aaa"
  // gives 2.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TEST(FilePassTest, EntriesCascadeAndMatchOnlyWholeCharacters) {
  struct Row {
    const char* dictionary;
    std::string input;
    std::string output;
  };
  // Entries apply one after another over the whole line: a,b then b,c turns ab into bb and then
  // cc, while the reverse order gives bc. A match is not rescanned, so aa,x on aaa gives xa and
  // a,aa gives six a's. 0x83 0x41 is one character whose trail byte is A, so A,Z leaves it alone,
  // and a key of those two bytes matches only the whole character.
  const Row rows[] = {
      {"a,b\r\nb,c\r\n", "ab\r\n", "cc\r\n"},
      {"b,c\r\na,b\r\n", "ab\r\n", "bc\r\n"},
      {"aa,x\r\n", "aaa\r\n", "xa\r\n"},
      {"a,aa\r\n", "aaa\r\n", "aaaaaa\r\n"},
      {"A,Z\r\n",
       "\x83\x41"
       "A\r\n",
       "\x83\x41Z\r\n"},
      {"\x83\x41,\x82\xa0\r\n", "A\x83\x41\r\n", "A\x82\xa0\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.dictionary) + " on " + row.input);
    TempDir dir;
    const RunResult r = RunWith(dir, Files(), row.dictionary, row.input);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(row.output, ReadBytes(dir / "out.txt"));
  }
}

TEST(FilePassTest, EveryLineEndMode) {
  struct Row {
    const char* lineEnd;
    std::string input;
    std::string output;
  };
  // Only the chosen line end splits lines; other CR and LF bytes stay line bytes, and a last line
  // without an end keeps none. Under CRCRLF each CR CR LF comes out as CR LF, so a followed by CR
  // CR CR LF gives b followed by CR CR LF, while plain CRLF and LF ends pass unchanged.
  const Row rows[] = {
      {"CRLF", "a\r\na\rb\nc\r\na", "b\r\nb\rb\nc\r\nb"},
      {"LF", "a\na\r\n\nb", "b\nb\r\n\nb"},
      {"CR", "a\ra\nb\r", "b\rb\nb\r"},
      {"CRCRLF", "a\r\r\na\r\r\r\na\r\na\n", "b\r\nb\r\r\nb\r\nb\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lineEnd);
    TempDir dir;
    Files files;
    files.format = std::string("IN_LF=") + row.lineEnd + "\r\n";
    const RunResult r = RunWith(dir, files, "a,b\r\n", row.input);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(row.output, ReadBytes(dir / "out.txt"));
  }
}

TEST(FilePassTest, CommentLinesEmptyLinesAndTheLastLine) {
  struct Row {
    const char* name;
    std::string format;
    std::string input;
    std::string output;
  };
  // IN_CMNT=// copies lines that start with // unchanged, so only / abc and abc are replaced; a
  // leading ^ inverts this, so only the #-marked line is replaced; NONE turns the marker off. A
  // copied last line gains CRLF, while a replaced one keeps having none.
  const Row rows[] = {
      {"marked lines are copied", "IN_CMNT=//\r\n", "// abc\r\n/ abc\r\nabc\r\n",
       "// abc\r\n/ xbc\r\nxbc\r\n"},
      {"only marked lines are replaced", "IN_CMNT=^#\r\n", "#abc\r\nabc\r\n\r\n",
       "#xbc\r\nabc\r\n\r\n"},
      {"no marker", "IN_CMNT=NONE\r\n", "// abc\r\n", "// xbc\r\n"},
      {"copied last line gains its line end", "IN_CMNT=//\r\n", "abc\r\n//abc", "xbc\r\n//abc\r\n"},
      {"replaced last line keeps having none", "", "abc\r\nabc", "xbc\r\nxbc"},
      {"empty lines are kept", "", "\r\nabc\r\n\r\n", "\r\nxbc\r\n\r\n"},
      {"CUT_EMPTYLINE drops empty and emptied lines", "CUT_EMPTYLINE=YES\r\n",
       "a\r\n\r\nb\r\nabc\r\n", "b\r\nxbc\r\n"},
      {"emptied last line without line end", "CUT_EMPTYLINE=YES\r\n", "b\r\na", "b\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    Files files;
    files.format = row.format + "DICT_ALLOW_DEL=YES\r\n";
    // Order matters here: abc,xbc runs before a, deletes every a, so abc yields xbc rather than
    // bc; the line a is emptied and, like the empty line, dropped under CUT_EMPTYLINE. The other
    // rows use a,x alone.
    const std::string dictionary =
        row.format.find("CUT") != std::string::npos ? "abc,xbc\r\na,\r\n" : "a,x\r\n";
    const RunResult r = RunWith(dir, files, dictionary, row.input);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(row.output, ReadBytes(dir / "out.txt"));
  }
}

TEST(FilePassTest, InPlaceKeepsABackupOrNone) {
  struct Row {
    const char* ifSame;
    bool backup;
  };
  for (const Row& row : {Row{"BACKUP", true}, Row{"NOBACKUP", false}}) {
    SCOPED_TRACE(row.ifSame);
    TempDir dir;
    WriteBytes(dir / "in.bak", "older backup");
    Files files;
    // OUT naming the input file makes the pass work in place; IFSAME then decides whether in.bak
    // receives the former content.
    files.out = "in.txt";
    files.settings = std::string("IFSAME=") + row.ifSame + "\r\n";
    const RunResult r = RunWith(dir, files, "a,b\r\n", "aa\r\nc\r\n");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ("bb\r\nc\r\n", ReadBytes(dir / "in.txt"));
    EXPECT_EQ(row.backup ? "aa\r\nc\r\n" : "older backup", ReadBytes(dir / "in.bak"));
    EXPECT_EQ(std::vector<std::string>{}, Leftovers(dir));
  }
}

TEST(FilePassTest, EmptyInputInPlace) {
  TempDir dir;
  Files files;
  files.out = "in.txt";
  const RunResult r = RunWith(dir, files, "a,b\r\n", "");
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("", ReadBytes(dir / "in.txt"));
  // Without an IFSAME key an in-place run on empty input still leaves an in.bak; its content is
  // not checked.
  EXPECT_TRUE(PathExists(dir / "in.bak"));
  EXPECT_EQ(std::vector<std::string>{}, Leftovers(dir));
}

TEST(FilePassTest, OutputFolderIsCreatedWithItsParentsOrNamed) {
  TempDir dir;
  Files files;
  files.out = "new/deeper/out.txt";
  RunResult r = RunWith(dir, files, "a,b\r\n", "a\r\n");
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("b\r\n", ReadBytes(dir / "new/deeper/out.txt"));

  // A regular file named blocker stands where a parent folder has to be made, so creating
  // blocker/sub must fail.
  WriteBytes(dir / "blocker", "a file where a folder should be");
  files.out = "blocker/sub/out.txt";
  r = RunWith(dir, files, "a,b\r\n", "a\r\n");
  EXPECT_EQ(1, r.exitCode);
  // The expected text joins dir.Path() and blocker/sub directly, taking the path to end with a
  // separator.
  EXPECT_EQ("error: 出力先のフォルダ " + dir.Path() + "blocker/sub が作成できません\n", r.err);
  EXPECT_FALSE(PathExists(dir / "blocker/sub"));
  EXPECT_EQ("a\r\n", ReadBytes(dir / "in.txt"));
}

TEST(FilePassTest, DictionaryErrorNamesTheFileAndTheLine) {
  TempDir dir;
  const RunResult r = RunWith(dir, Files(), "// comment\r\n\r\na,b\r\nno delimiter\r\n", "a\r\n");
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + dir.Path() + "dict.txtの4行目にエラーがあります\n", r.err);
  EXPECT_FALSE(PathExists(dir / "out.txt"));
}

// A DICT_ENTRY whose index would pass 4 GiB cannot be allocated: every mode names the
// index before anything is written.
TEST(FilePassTest, IndexThatCannotBeAllocatedIsNamed) {
  for (const char* mode : {"1", "2", "3"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    Files files;
    files.settings = std::string("DICT_ENTRY=2000000000\r\nMODE=") + mode + "\r\n";
    const RunResult r = RunWith(dir, files, "a,b\r\n", "a\r\n");
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("error: WIndex が割り当てられません\n", r.err);
    EXPECT_FALSE(PathExists(dir / "out.txt"));
  }
}

TEST(FilePassTest, OverLongLineWithMessagesOffEndsThePassSilently) {
  TempDir dir;
  Files files;
  // INBUF=1 makes the 2000-byte second line over-long; with ERROR=OFF only the exit code reports
  // the end, and the first line's b has already been written.
  files.settings = "INBUF=1\r\n";
  files.message = "ERROR=OFF\r\n";
  const RunResult r =
      RunWith(dir, files, "a,b\r\n", "a\r\n" + std::string(2000, 'a') + "\r\n", "y\n");
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("", r.err);
  EXPECT_EQ("b\r\n", ReadBytes(dir / "out.txt"));
}

TEST(FilePassTest, AnsweringYesToTheGrowthQuestionsLetsTheLineThroughWhole) {
  TempDir dir;
  Files files;
  files.settings = "INBUF=1\r\nOUTBUF=1\r\n";
  // a,aaa turns the 1500 a's into the 4500 expected below; with INBUF=1 and OUTBUF=1 both the
  // input line and the converted text outgrow their buffers, and each question is answered yes.
  const RunResult r = RunWith(dir, files, "a,aaa\r\n", "x\r\n" + std::string(1500, 'a') + "\r\n",
                              std::string(10, 'y') + "\n" + "y\ny\ny\ny\ny\ny\n");
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("x\r\n" + std::string(4500, 'a') + "\r\n", ReadBytes(dir / "out.txt"));
  EXPECT_EQ(1, Count(r.err, "warning: 【入力】"));
  // Work follows the output buffer, which is one input step behind: the first Yes only
  // lets the output buffer catch up, so the same size is asked about twice.
  EXPECT_EQ(3, Count(r.err, "warning: 【変換中】"));
  EXPECT_EQ(2, Count(r.err, "の大きさ(3K)を超えました"));
  EXPECT_EQ(0, Count(r.err, "error:"));
}

TEST(FilePassTest, FailureInPlaceLeavesTheInputAndNoTemporaryFile) {
  struct Row {
    const char* name;
    std::string settings;
    std::string message;
    std::string dictionary;
    std::string input;
    std::string answers;
  };
  // The three rows fail by a dictionary line without a comma, an over-long line with messages off,
  // and a growth question answered no.
  const Row rows[] = {
      {"dictionary error", "", "", "bad\r\n", "a\r\n", ""},
      {"over-long line, messages off", "INBUF=1\r\n", "ERROR=OFF\r\n", "a,b\r\n",
       "a\r\n" + std::string(3000, 'a') + "\r\n", ""},
      {"growth question answered no", "OUTBUF=1\r\n", "", "a,aa\r\n",
       "a\r\n" + std::string(1000, 'a') + "\r\na\r\n", "n\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    Files files;
    files.out = "in.txt";
    files.settings = row.settings;
    // Setting message replaces the default, so END=OFF is appended again.
    files.message = row.message + "END=OFF\r\n";
    const RunResult r = RunWith(dir, files, row.dictionary, row.input, row.answers);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(row.input, ReadBytes(dir / "in.txt"));
    EXPECT_FALSE(PathExists(dir / "in.bak"));
    EXPECT_EQ(std::vector<std::string>{}, Leftovers(dir));
  }
}

TEST(FilePassTest, UnusualBytesPassThroughExactly) {
  struct Row {
    const char* name;
    std::string dictionary;
    std::string input;
    std::string output;
  };
  // Rows holding NUL use the length constructor, since a literal would end at the first NUL: the
  // dictionary and the input are 7 bytes each. Literals are split after a hex escape so that a
  // following a or A is not read as more hex digits. A lone 0x83 before aa forms a character with
  // the first a, so only the second a is replaced.
  const Row rows[] = {
      {"NUL and 0xFF in entries and lines", std::string("\x00\x01,\xff\xfe\r\n", 7),
       std::string("x\x00\x01y\x00\r\n", 7), "x\xff\xfey" + std::string(1, '\0') + "\r\n"},
      {"lone CRs are line bytes under CRLF", "a,b\r\n", "a\ra\r\r\n\r", "b\rb\r\r\n\r"},
      {"invalid Shift-JIS", "a,b\r\n",
       "\xff"
       "a\xa0\x80"
       "a\x83\r\n\x83",
       "\xff"
       "b\xa0\x80"
       "b\x83\r\n\x83"},
      {"lead byte before a letter hides it", "a,b\r\n",
       "\x83"
       "aa\r\n",
       "\x83"
       "ab\r\n"},
      {"dictionary ending inside a character", "c,\x83", "cA\r\n",
       "\x83"
       "A\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const RunResult r = RunWith(dir, Files(), row.dictionary, row.input);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(row.output, ReadBytes(dir / "out.txt"));
    EXPECT_EQ(row.input, ReadBytes(dir / "in.txt"));
  }
}

TEST(FilePassTest, BadDictionariesGiveAMessageNeverACrash) {
  TempDir dir;
  // Either the junk loads as entries, or the first line it cannot split is named; the
  // second variant has a delimiter in every line, so that most of its lines are entries.
  for (const bool delimiters : {false, true}) {
    SCOPED_TRACE(delimiters ? "binary junk with delimiters" : "binary junk");
    std::string junk;
    // A fixed seed stepped by the well-known linear congruential rule, wrapping in 32 bits, makes
    // the junk the same on every run; the top byte of each state is taken.
    std::uint32_t seed = 12345;
    for (int i = 1; i <= 4096; ++i) {
      seed = seed * 1103515245 + 12345;
      junk += static_cast<char>(seed >> 24);
      // A comma after the 10th byte of each 64-byte block and a CRLF after the 64th give 64 lines
      // that each hold a delimiter, besides any CR, LF or comma in the junk itself.
      if (delimiters && i % 64 == 10) junk += ",";
      if (i % 64 == 0) junk += "\r\n";
    }
    const std::string input = junk + std::string("abc\x83\x41\0\xff\r\n", 9);
    const RunResult r = RunWith(dir, Files(), junk, input);
    if (r.exitCode == 0) {
      EXPECT_EQ("", r.err);
    } else {
      EXPECT_EQ(1, r.exitCode);
      EXPECT_EQ(0u, r.err.find("error: " + dir.Path() + "dict.txtの")) << r.err;
      EXPECT_NE(std::string::npos, r.err.find("行目にエラーがあります\n")) << r.err;
    }
    EXPECT_EQ(input, ReadBytes(dir / "in.txt"));
  }

  // These traces share the test's scope, so each stays active and a later failure lists the
  // earlier labels too.
  SCOPED_TRACE("lead byte at the end of the last line");
  RunResult r = RunWith(dir, Files(), "a,b\r\nx\x83", "a\r\n");
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("error: " + dir.Path() + "dict.txtの2行目にエラーがあります\n", r.err);

  SCOPED_TRACE("a 1 MB line asks to grow the buffer; no answer ends the run");
  // 1 << 20 is 1048576 y's; with no answers given, the question about growing the buffer goes
  // unanswered and the run ends with 1.
  const std::string huge = "x," + std::string(1 << 20, 'y') + "\r\n";
  r = RunWith(dir, Files(), huge, "x\r\n");
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ(1, Count(r.err, "warning: 【入力】" + dir.Path() + "dict.txt の\n1行目"));

  SCOPED_TRACE("a 1 MB line in buffers large enough");
  Files big;
  big.settings = "INBUF=2048\r\nOUTBUF=2048\r\n";
  r = RunWith(dir, big, huge, "x\r\nx");
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::string(1 << 20, 'y') + "\r\n" + std::string(1 << 20, 'y'),
            ReadBytes(dir / "out.txt"));
}

}  // namespace
