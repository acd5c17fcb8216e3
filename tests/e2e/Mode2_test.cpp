// Mode 2 as a user meets it, next to mode 1 on the same dictionaries: one walk over the
// line where the earlier entry wins at a position, against entries applied one after
// another.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "support/RunInFolder.h"

namespace {

// Runs the program on x.ini in the test's folder.
std::string Settings(int mode, const std::string& more = "") {
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nMODE=" + std::to_string(mode) +
         "\r\n" + more + "[Format]\r\nDICT_DLMT=,\r\n[Message]\r\nEND=OFF\r\n";
}

TEST(Mode2Test, OneWalkAgainstEntryByEntry) {
  struct Row {
    const char* dictionary;
    const char* line;
    const char* mode2;
    const char* mode1;
  };
  const Row rows[] = {
      {"a,b\r\nb,c\r\n", "ab", "bc", "cc"},      {"ab,X\r\nabc,Y\r\n", "abcd", "Xcd", "Xcd"},
      {"abc,Y\r\nab,X\r\n", "abcd", "Yd", "Yd"}, {"b,X\r\nab,Y\r\n", "ab", "Y", "aX"},
      {"aa,x\r\n", "aaa", "xa", "xa"},           {"a,aa\r\n", "aaa", "aaaaaa", "aaaaaa"},
  };
  for (const Row& row : rows) {
    for (const int mode : {2, 1}) {
      SCOPED_TRACE(std::string(row.dictionary) + " on " + row.line + ", mode " +
                   std::to_string(mode));
      TempDir dir;
      WriteBytes(dir / "x.ini", Settings(mode));
      WriteBytes(dir / "dict.txt", row.dictionary);
      WriteBytes(dir / "in.txt", std::string(row.line) + "\r\n");
      const RunResult r = RunIn(dir);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(ReadBytes(dir / "out.txt"),
                std::string(mode == 2 ? row.mode2 : row.mode1) + "\r\n");
    }
  }
}

TEST(Mode2Test, DoubleByteCharactersAreCopiedWhole) {
  TempDir dir;
  WriteBytes(dir / "x.ini", Settings(2));
  // 0x83 0x41 and 0x8E 0x41 are characters whose trail byte is the letter A.
  WriteBytes(dir / "dict.txt", "A,Z\r\n\x83\x41,\x82\xA0\r\n");
  WriteBytes(dir / "in.txt",
             "\x83\x41"
             "A\x8E\x41\r\n");
  const RunResult r = RunIn(dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(dir / "out.txt"),
            "\x82\xA0"
            "Z\x8E\x41\r\n");
}

TEST(Mode2Test, LineEndingWithALeadByteFailsThePass) {
  TempDir dir;
  WriteBytes(dir / "x.ini", Settings(2, "COUNTLIST=YES\r\n"));
  WriteBytes(dir / "dict.txt", "a,b\r\n");
  WriteBytes(dir / "in.txt", "aa\r\nca\x83\r\na\r\n");
  const RunResult r = RunIn(dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error: " + dir.Path() + "in.txtの2行目にエラーがあります\n");
  // The lines before stay in the output; no count list follows a failed pass.
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "bb\r\n");
  EXPECT_FALSE(PathExists(dir / "dict.cnt"));
}

}  // namespace
