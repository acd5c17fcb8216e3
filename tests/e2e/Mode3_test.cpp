// MODE 3 end to end: regular-expression entries over whole files, the counts in the count
// list and the new dictionary, the component's failures, and bytes that must survive the
// conversions to UTF-16 and back.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

// CP932 bytes of a few characters used below.
const std::string kKanji = "\x8A\xBF\x8E\x9A";  // 漢字
const std::string kHyou = "\x95\x5C";           // 表, trail byte 0x5C (a backslash byte)
const std::string kJi = "\x8E\xA6";             // 示

struct Files {
  RunResult run;
  std::string out;      // the output file
  std::string cnt;      // the count list (COUNTLIST=YES is always set)
  std::string dictNew;  // the new dictionary (NOZERO_DICTOUT=YES is always set)
};

// Runs MODE 3 with LF line ends over in.txt and dict.txt in a fresh folder. The keys are
// extra lines of [Format], [Message] and [File] ("KEY=VALUE\r\n" each).
Files RunMode3(const std::string& dict, const std::string& input,
               const std::string& format_keys = "", const std::string& message_keys = "",
               const std::string& file_keys = "") {
  TempDir dir;
  WriteBytes(dir / "x.ini",
             "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nMODE=3\r\n"
             "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n" +
                 file_keys + "[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n" + format_keys +
                 "[Message]\r\nEND=OFF\r\n" + message_keys);
  WriteBytes(dir / "dict.txt", dict);
  WriteBytes(dir / "in.txt", input);
  RunOptions options;
  options.args = {"x.ini"};
  options.cwd = dir.Path();
  Files files;
  files.run = RunXamo(options);
  files.out = ReadBytes(dir / "out.txt");
  files.cnt = ReadBytes(dir / "dict.cnt");
  files.dictNew = ReadBytes(dir / "dict.new");
  // Messages name the input by its full path; tests compare them without the folder.
  for (std::string::size_type at; (at = files.run.err.find(dir.Path())) != std::string::npos;) {
    files.run.err.erase(at, dir.Path().size());
  }
  return files;
}

TEST(Mode3Test, ReplacesAndCountsLines) {
  struct Row {
    const char* name;
    std::string formatKeys;
    std::string dict;
    std::string input;
    std::string out;
    std::string cnt;
    std::string dictNew;
  };
  const Row rows[] = {
      {"three matches in a line replace all and count once", "", "a X\n", "a-a-a\nb\na\n",
       "X-X-X\nb\nX\n", "a 2\n", "a X\n"},
      {"entries chain: a->b then b->c", "", "a b\nb c\n", "a\n", "c\n", "a 1\nb 1\n", "a b\nb c\n"},
      {"a deleting entry removes every match", "DICT_ALLOW_DEL=YES\r\n", "b \nz \n", "abcb\n",
       "ac\n", "b 1\nz 0\n", "b \n"},
      {"IGNORE_CASE=TRUE matches across case", "IGNORE_CASE=TRUE\r\n", "abc x\n", "ABC abc Abc\n",
       "x x x\n", "abc 1\n", "abc x\n"},
      {"IGNORE_CASE=FALSE keeps case apart", "IGNORE_CASE=FALSE\r\n", "abc x\n", "ABC abc\n",
       "ABC x\n", "abc 1\n", "abc x\n"},
      {"fullwidth letters fold with IGNORE_CASE", "IGNORE_CASE=TRUE\r\n", "\x82\x81 x\n",
       "\x82\x60\x82\x81\n", "xx\n", "\x82\x81 1\n", "\x82\x81 x\n"},
      {"^$ gives an empty line a text", "", "^$ X\n", "a\n\nb\n\n", "a\nX\nb\nX\n", "^$ 2\n",
       "^$ X\n"},
      {"the pattern keeps its backslashes; the replacement is unescaped", "", "\\d+ <\\t>\n",
       "a12b3\n", "a<\t>b<\t>\n", "\\d+ 1\n", "\\d+ <\\t>\n"},
      {"the component's $ syntax in the replacement", "", "(\\w+)@(\\w+) $2.$1[$&]\n", "x@y\n",
       "y.x[x@y]\n", "(\\w+)@(\\w+) 1\n", "(\\w+)@(\\w+) $2.$1[$&]\n"},
      {"double-byte text, a trail byte 0x5C is no backslash", "", kHyou + " " + kKanji + "\n",
       kHyou + kJi + "\n" + kKanji + "\n", kKanji + kJi + "\n" + kKanji + "\n", kHyou + " 1\n",
       kHyou + " " + kKanji + "\n"},
      {"a pattern of one character does not match half of another", "", "[\\\\] X\n",
       kHyou + "\\\n", kHyou + "X\n", "[\\\\] 1\n", "[\\\\] X\n"},
      {"the last line without a line end keeps having none", "", "a X\n", "a\na", "X\nX", "a 2\n",
       "a X\n"},
      {"a NUL byte inside a pattern is part of it", "", std::string("a\0b X\n", 6),
       std::string("a\0b a\0c\n", 8), std::string("X a\0c\n", 6), std::string("a\0b 1\n", 6),
       std::string("a\0b X\n", 6)},
      {"a delimiter in a pattern, escaped in the dictionary", "DICT_DLMT=,\r\n", "a\\,b,X\n",
       "a,b\n", "X\n", "a\\,b,1\n", "a\\,b,X\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Files f = RunMode3(row.dict, row.input, row.formatKeys);
    EXPECT_EQ(f.run.exitCode, 0);
    EXPECT_EQ(f.run.err, "");
    EXPECT_EQ(f.out, row.out);
    EXPECT_EQ(f.cnt, row.cnt);
    EXPECT_EQ(f.dictNew, row.dictNew);
  }
}

TEST(Mode3Test, EmptyResultLines) {
  struct Row {
    const char* name;
    std::string formatKeys;
    std::string input;
    std::string out;
  };
  // x+ deletes; the empty input line reaches the engine too.
  const Row rows[] = {
      {"CUT_EMPTYLINE drops emptied and empty lines", "CUT_EMPTYLINE=YES\r\n", "xx\na\n\nbx\nxxx",
       "a\nb\n"},
      {"CUT_EMPTYLINE drops an emptied last line with its line end", "CUT_EMPTYLINE=YES\r\n",
       "a\nx\n", "a\n"},
      {"without CUT_EMPTYLINE emptied lines stay as line ends", "", "xx\na\n\nbx\nxxx",
       "\na\n\nb\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Files f = RunMode3("x+ \n", row.input, "DICT_ALLOW_DEL=YES\r\n" + row.formatKeys);
    EXPECT_EQ(f.run.exitCode, 0);
    EXPECT_EQ(f.run.err, "");
    EXPECT_EQ(f.out, row.out);
  }
}

// Bytes that CP932 does not define, or defines twice, pass as they are while an entry
// replaces another part of the same line; a line no entry touched comes out byte for byte.
TEST(Mode3Test, UndefinedBytesSurviveTheConversions) {
  const std::string odd =
      "\x80\xA0\xFD\xFE\xFF"  // single bytes CP932 leaves undefined (or defines oddly)
      "\x85\x40"              // lead and trail byte of an unassigned pair
      "\x81\x20"              // lead byte before a byte that cannot be a trail byte
      "\xED\x40\x87\x90"      // NEC and IBM duplicates that encode back to other bytes
      "\x95\x5C";             // 表
  const std::string input = "abc" + odd + "abc\x81\n" + odd + "\n\x81";
  const std::string out = "X" + odd + "X\x81\n" + odd + "\n\x81";
  Files f = RunMode3("abc X\n", input);
  EXPECT_EQ(f.run.exitCode, 0);
  EXPECT_EQ(f.run.err, "");
  EXPECT_EQ(f.out, out);

  // The same bytes written in a pattern match themselves.
  f = RunMode3("\x85\x40\xA0 Y\n", "a\x85\x40\xA0z\n");
  EXPECT_EQ(f.out, "aYz\n");
}

TEST(Mode3Test, DictionaryWithoutEntriesWritesEveryLineUnchanged) {
  const std::string input = "abc\n\n\x80\xFF\x85\x40" + kKanji + "\r\nlast";
  Files f = RunMode3("// only a comment\n\n", input);
  EXPECT_EQ(f.run.exitCode, 0);
  EXPECT_EQ(f.run.err, "");
  EXPECT_EQ(f.out, input);
  EXPECT_EQ(f.cnt, "");
  EXPECT_EQ(f.dictNew, "");
}

TEST(Mode3Test, InvalidPatternLoadsAndFailsAtTheFirstLine) {
  // The valid first entry matches line 1 before the invalid second one is reached.
  Files f = RunMode3("a X\n(" + kKanji + " Y\nb Z\n", "a\nb\n");
  EXPECT_EQ(f.run.exitCode, 1);
  EXPECT_EQ(f.run.err, "error: [VBScript] Testでパターン (漢字 が処理できません\n");
  EXPECT_EQ(f.out, "");  // the failing line is not written
  EXPECT_EQ(f.cnt, "");  // no count list after a failed run

  f = RunMode3("(a Y\n", "a\n", "", "ERROR=OFF\r\n");
  EXPECT_EQ(f.run.exitCode, 1);
  EXPECT_EQ(f.run.err, "");
}

TEST(Mode3Test, ReplaceFailureNamesThePatternAndTheLine) {
  // Test finds the b at once; Replace then searches on through a run of a's on which the
  // second alternative backtracks past the component's limit.
  Files f = RunMode3("b|(a+)+c X\n", "ok\nb" + std::string(40, 'a') + "!\nlast\n");
  EXPECT_EQ(f.run.exitCode, 1);
  EXPECT_EQ(f.run.err,
            "error: [VBScript] Replaceでb|(a+)+c が処理できません\n（in.txtの2行目を処理中）\n");
  EXPECT_EQ(f.out, "ok\n");
}

// A catastrophic pattern on a long line ends the run with the component's failure instead
// of running for ever. Without a b in the line there is nothing to backtrack for: the
// component sees at once that the pattern cannot occur.
TEST(Mode3Test, RunawayBacktrackingFails) {
  const std::string run(100000, 'a');
  Files f = RunMode3("(a+)+b X\n", run + "!b\n", "", "", "INBUF=200\r\nOUTBUF=200\r\n");
  EXPECT_EQ(f.run.exitCode, 1);
  EXPECT_EQ(f.run.err, "error: [VBScript] Testでパターン (a+)+b が処理できません\n");
  EXPECT_EQ(f.out, "");

  f = RunMode3("(a+)+b X\n", run + "\n", "", "", "INBUF=200\r\nOUTBUF=200\r\n");
  EXPECT_EQ(f.run.exitCode, 0);
  EXPECT_EQ(f.run.err, "");
  EXPECT_EQ(f.out, run + "\n");
}

}  // namespace
