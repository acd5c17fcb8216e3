// UTF-8 runs as a user meets them: CHARSET=UTF-8 in the settings file, the dictionary, the
// input, the output, the count list and the new dictionary all in UTF-8, characters walked
// as UTF-8 characters, and a byte-order mark kept out of the first line.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "support/RunInFolder.h"

namespace {

// Characters used below: あ い う え (three bytes each) and 😀 (four bytes).
const std::string kA = "\xE3\x81\x82";
const std::string kI = "\xE3\x81\x84";
const std::string kU = "\xE3\x81\x86";
const std::string kE = "\xE3\x81\x88";
const std::string kBom = "\xEF\xBB\xBF";

std::string Settings(int mode, const std::string& file = "", const std::string& format = "") {
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nMODE=" + std::to_string(mode) +
         "\r\n" + file + "[Format]\r\nCHARSET=UTF-8\r\nDICT_DLMT=,\r\n" + format +
         "[Message]\r\nEND=OFF\r\n";
}

// Runs dictionary over input in mode; the output, or "" with a failure noted.
std::string Replace(int mode, const std::string& dictionary, const std::string& input,
                    const std::string& format = "") {
  TempDir dir;
  WriteBytes(dir / "x.ini", Settings(mode, "", format));
  WriteBytes(dir / "dict.txt", dictionary);
  WriteBytes(dir / "in.txt", input);
  const RunResult r = RunIn(dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  return ReadBytes(dir / "out.txt");
}

TEST(Utf8TextTest, CascadeAndLeftmostFirstInJapanese) {
  struct Row {
    std::string dictionary;
    std::string line;
    std::string mode1;
    std::string mode2;
  };
  const Row rows[] = {
      // Mode 1 cascades, mode 2 gives each position one chance.
      {kA + "," + kI + "\r\n" + kI + "," + kU + "\r\n", kA + kI, kU + kU, kI + kU},
      {kI + "," + kU + "\r\n" + kA + "," + kI + "\r\n", kA + kI, kI + kU, kI + kU},
      // At one position the earlier entry wins in mode 2, even when shorter.
      {kA + kI + ",X\r\n" + kA + kI + kU + ",Y\r\n", kA + kI + kU + kE, "X" + kU + kE,
       "X" + kU + kE},
      {kA + kI + kU + ",Y\r\n" + kA + kI + ",X\r\n", kA + kI + kU + kE, "Y" + kE, "Y" + kE},
      {kI + ",X\r\n" + kA + kI + ",Y\r\n", kA + kI, kA + "X", "Y"},
      // Four-byte characters are characters too.
      {"\xF0\x9F\x98\x80,:)\r\n", "a\xF0\x9F\x98\x80" + kA, "a:)" + kA, "a:)" + kA},
  };
  for (const Row& row : rows) {
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(row.dictionary + " on " + row.line + ", mode " + std::to_string(mode));
      EXPECT_EQ(Replace(mode, row.dictionary, row.line + "\r\n"),
                (mode == 1 ? row.mode1 : row.mode2) + "\r\n");
    }
  }
}

// A find text that is the first or last bytes of a character, or that would end inside
// the character after it, never matches there; bytes that form no character match alone.
TEST(Utf8TextTest, NoMatchAcrossACharacterBoundary) {
  struct Row {
    const char* name;
    std::string dictionary;
    std::string line;
    std::string result;
  };
  const Row rows[] = {
      // あ is E3 81 82, い E3 81 84: the find text E3 81 would take the start of either.
      {"first bytes of a character", "\xE3\x81,X\r\n", kA + kI, kA + kI},
      {"last bytes of a character", "\x81\x82,X\r\n", kA, kA},
      // x + E3 81 matches only where the next byte does not complete a character.
      {"a match would end inside the next character", "x\xE3\x81,Y\r\n", "x" + kA + "x\xE3\x81!",
       "x" + kA + "Y!"},
      {"a truncated sequence is single bytes", "\xE3,Z\r\n", "\xE3\x81" + kA, "Z\x81" + kA},
      {"a lone continuation byte matches alone", "\x82,W\r\n", "a\x82" + kA, "aW" + kA},
  };
  for (const Row& row : rows) {
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + ", mode " + std::to_string(mode));
      EXPECT_EQ(Replace(mode, row.dictionary, row.line + "\r\n"), row.result + "\r\n");
    }
  }
}

TEST(Utf8TextTest, ByteOrderMarkStaysOutOfTheFirstLine) {
  struct Row {
    const char* name;
    std::string format;
    std::string dictionary;
    std::string input;
    std::string output;
  };
  const Row rows[] = {
      {"first line replaced", "", kBom + kA + "," + kI + "\r\n", kBom + kA + "b\r\n" + kA + "\r\n",
       kBom + kI + "b\r\n" + kI + "\r\n"},
      // The mark would otherwise hide the comment marker of the dictionary's first line.
      {"comment marker of the dictionary", "", kBom + "//" + kA + ",X\r\n" + kA + ",Y\r\n",
       kA + "\r\n", "Y\r\n"},
      {"comment marker of the input", "IN_CMNT=#\r\n", kA + ",Y\r\n",
       kBom + "#" + kA + "\r\n" + kA + "\r\n", kBom + "#" + kA + "\r\nY\r\n"},
      {"only marked lines replaced", "IN_CMNT=^#\r\n", kA + ",Y\r\n",
       kBom + "#" + kA + "\r\n" + kA + "\r\n", kBom + "#Y\r\n" + kA + "\r\n"},
      {"empty first line", "", kA + ",Y\r\n", kBom + "\r\n" + kA, kBom + "\r\nY"},
      {"the mark alone", "", kA + ",Y\r\n", kBom, kBom},
      {"the dictionary's mark is no part of its first entry", "", kBom + "x,Y\r\n", kBom + "x\r\n",
       kBom + "Y\r\n"},
  };
  for (const Row& row : rows) {
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + ", mode " + std::to_string(mode));
      EXPECT_EQ(Replace(mode, row.dictionary, row.input, row.format), row.output);
    }
  }
}

TEST(Utf8TextTest, CountListAndNewDictionary) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    TempDir dir;
    // The delimiter byte 0x81 occurs inside あ and い: only the lone 0x81 delimits.
    WriteBytes(
        dir / "x.ini",
        "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nMODE=" + std::to_string(mode) +
            "\r\nCOUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n[Format]\r\nCHARSET=utf8\r\n"
            "DICT_DLMT=\x81\r\n[Message]\r\nEND=OFF\r\n");
    WriteBytes(dir / "dict.txt",
               kBom + kA + "\\\x81" + "\x81" + kI + "\\t\r\n" + kU + "\x81" + kE + "\r\n");
    WriteBytes(dir / "in.txt", kA + "\x81" + kA + "\x81\r\n");
    const RunResult r = RunIn(dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dir / "out.txt"), kI + "\t" + kI + "\t\r\n");
    EXPECT_EQ(ReadBytes(dir / "dict.cnt"), kA + "\\\x81\x81" + "2\r\n" + kU + "\x81" + "0\r\n");
    EXPECT_EQ(ReadBytes(dir / "dict.new"), kA + "\\\x81\x81" + kI + "\\t\r\n");
  }
}

TEST(Utf8TextTest, UnknownCharsetStopsTheRun) {
  TempDir dir;
  WriteBytes(
      dir / "x.ini",
      "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n[Format]\r\nCHARSET=EUC-JP\r\n");
  WriteBytes(dir / "dict.txt", "a,b\r\n");
  WriteBytes(dir / "in.txt", "a\r\n");
  const RunResult r = RunIn(dir);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "error: iniファイルのCHARSET=はCP932かUTF-8を指定してください\n");
  EXPECT_FALSE(PathExists(dir / "out.txt"));
}

}  // namespace
