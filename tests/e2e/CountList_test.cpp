// The count list (.cnt) and the new dictionary (.new) beside each dictionary, written after
// a successful run when COUNTLIST is YES, in modes 1 and 2.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "support/RunInFolder.h"

namespace {

// Runs the program on x.ini in the test's folder.
std::string Settings(int mode, const std::string& file,
                     const std::string& format = "DICT_DLMT=,\r\n") {
  // Builds a CRLF settings file: the extra `file` keys go into [File] right after MODE, `format`
  // fills [Format], and END=OFF keeps the end message off.
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nMODE=" + std::to_string(mode) +
         "\r\n" + file + "[Format]\r\n" + format + "[Message]\r\nEND=OFF\r\n";
}

// Each row's .cnt gives every dictionary entry's key, spelled as in the dictionary (an escaped
// delimiter stays escaped), with its count. The .new keeps only used entries, since NOZERO_DICTOUT
// is on. For example, "aaa" against "a,b" and "x\,y,z" gives "a,3" and "x\,y,0", so only "a,b"
// survives.
TEST(CountListTest, CountListAndNewDictionary) {
  struct Row {
    const char* name;
    std::string format;
    std::string dictionary;
    std::string input;
    std::string cnt;
    std::string dict;
  };
  const Row rows[] = {
      {"used and unused entries, escaped delimiter", "DICT_DLMT=,\r\n", "a,b\r\nx\\,y,z\r\n",
       "aaa\r\n", "a,3\r\nx\\,y,0\r\n", "a,b\r\n"},
      {"a deleting entry that was used", "DICT_DLMT=,\r\nDICT_ALLOW_DEL=YES\r\n", "a,\r\nq,\r\n",
       "abc\r\n", "a,1\r\nq,0\r\n", "a,\r\n"},
      {"replacement notation and comments", "DICT_DLMT=\\T\r\n", "// note\r\n\r\nk\ta\\tb\\n\r\n",
       "kk\r\n", "k\t2\r\n", "k\ta\\tb\\n\r\n"},
      {"a dictionary without entries", "DICT_DLMT=,\r\n", "// only a comment\r\n", "abc\r\n", "",
       ""},
  };
  for (const Row& row : rows) {
    // Every row runs in modes 1 and 2, each in a fresh folder so no file from the other run
    // remains.
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + ", mode " + std::to_string(mode));
      TempDir dir;
      WriteBytes(dir / "x.ini",
                 Settings(mode, "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n", row.format));
      WriteBytes(dir / "dict.txt", row.dictionary);
      WriteBytes(dir / "in.txt", row.input);
      const RunResult r = RunIn(dir);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, "");
      // ASSERT stops the row before a missing file would be read.
      ASSERT_TRUE(PathExists(dir / "dict.cnt"));
      EXPECT_EQ(ReadBytes(dir / "dict.cnt"), row.cnt);
      ASSERT_TRUE(PathExists(dir / "dict.new"));
      EXPECT_EQ(ReadBytes(dir / "dict.new"), row.dict);
    }
  }
}

// NOZERO_DICTOUT alone writes nothing extra, and COUNTLIST alone writes only the .cnt. The
// replacement itself is unaffected in both cases.
TEST(CountListTest, OnlyWithCountList) {
  struct Row {
    const char* name;
    std::string keys;
    bool cnt;
    bool dict;
  };
  const Row rows[] = {
      {"NOZERO_DICTOUT without COUNTLIST", "NOZERO_DICTOUT=YES\r\n", false, false},
      {"COUNTLIST without NOZERO_DICTOUT", "COUNTLIST=YES\r\n", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir / "x.ini", Settings(2, row.keys));
    WriteBytes(dir / "dict.txt", "a,b\r\n");
    WriteBytes(dir / "in.txt", "a\r\n");
    const RunResult r = RunIn(dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "out.txt"), "b\r\n");
    EXPECT_EQ(PathExists(dir / "dict.cnt"), row.cnt);
    EXPECT_EQ(PathExists(dir / "dict.new"), row.dict);
  }
}

TEST(CountListTest, EachDictionaryOfABatchRunGetsItsOwnFiles) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    TempDir dir;
    const std::string program = CopyProgramTo(dir / "bin");
    // The batch list sits in Multi beside the copied program, which is why the run below uses that
    // copy. x.ini's own IN and DICT are empty files.
    WriteBytes(dir / "bin/Multi/autoexec.lst",
               "[In]\r\nCOUNT=2\r\nI_0=" + dir.Path() + "in1.txt\r\nI_1=" + dir.Path() +
                   "in2.txt\r\n[Dict]\r\nCOUNT=2\r\nD_0=" + dir.Path() + "one.txt\r\nD_1=" +
                   dir.Path() + "two.dic\r\n[Out]\r\nFOLDER=" + dir.Path() + "out\r\n");
    WriteBytes(dir / "x.ini", Settings(mode, "COUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n"));
    WriteBytes(dir / "dict.txt", "");
    WriteBytes(dir / "in.txt", "");
    // The .cnt and .new names replace each dictionary's own extension, so two.dic gets two.cnt.
    WriteBytes(dir / "one.txt", "a,1\r\n");
    WriteBytes(dir / "two.dic", "b,2\r\nc,3\r\n");
    WriteBytes(dir / "in1.txt", "ab\r\n");
    WriteBytes(dir / "in2.txt", "bb\r\n");
    const RunResult r = RunIn(dir, {"x.ini"}, "", program);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "out/in1.txt"), "12\r\n");
    EXPECT_EQ(ReadBytes(dir / "out/in2.txt"), "22\r\n");
    // Counts add up over both inputs; each file holds only its own dictionary's entries.
    EXPECT_EQ(ReadBytes(dir / "one.cnt"), "a,1\r\n");
    EXPECT_EQ(ReadBytes(dir / "one.new"), "a,1\r\n");
    // "b" is used once in "ab" and twice in "bb", giving 3. "c" is never used, so the .new drops
    // it.
    EXPECT_EQ(ReadBytes(dir / "two.cnt"), "b,3\r\nc,0\r\n");
    EXPECT_EQ(ReadBytes(dir / "two.new"), "b,2\r\n");
  }
}

TEST(CountListTest, CountListThatCannotBeCreated) {
  TempDir dir;
  WriteBytes(dir / "x.ini", Settings(2, "COUNTLIST=YES\r\n"));
  WriteBytes(dir / "dict.txt", "a,b\r\n");
  WriteBytes(dir / "in.txt", "a\r\n");
  // A folder with the count list's name makes it impossible to create.
  WriteBytes(dir / "dict.cnt/blocker", "");  // a folder where the count list should go
  const RunResult r = RunIn(dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error: " + dir.Path() +
                       "dict.cnt が開けません\n"
                       "error: COUNTLIST用ファイルが作成できませんでした\n");
  // The replaced output is already written when the count list fails, even though the run exits
  // with 1.
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "b\r\n");
}

}  // namespace
