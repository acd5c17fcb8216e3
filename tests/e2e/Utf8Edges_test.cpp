// UTF-8 runs end to end, where the texts meet the world outside the files: Japanese names in
// the settings file and the batch list reach the file system as they are, messages show
// them as they are, and MODE 3 converts UTF-8 lines to UTF-16 and back without losing a
// byte. The same names in a settings file without CHARSET are CP932 and are converted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

// Japanese names and texts, UTF-8 (the source's encoding).
const std::string kInName = "入力データ.txt";
const std::string kDictName = "辞書.txt";
const std::string kOutName = "出力.txt";
const std::string kFolder = "日本語フォルダ/";

// The same names in CP932.
const std::string kInNameSjis = "\x93\xfc\x97\xcd\x83\x66\x81\x5b\x83\x5e.txt";
const std::string kDictNameSjis = "\x8e\xab\x8f\x91.txt";
const std::string kOutNameSjis = "\x8f\x6f\x97\xcd.txt";
const std::string kFolderSjis = "\x93\xfa\x96\x7b\x8c\xea\x83\x74\x83\x48\x83\x8b\x83\x5f/";

const std::string kBom = "\xEF\xBB\xBF";
const std::string kEnd = "information: 処理が終了しました";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

RunResult RunIn(const TempDir& dir, const std::string& settings_name = "x.ini") {
  RunOptions options;
  options.args = {settings_name};
  options.cwd = dir.Path();
  return RunXamo(options);
}

// The settings file's paths are read in its CHARSET: UTF-8 names reach the file system as
// they stand (a BOM before the first section changes nothing), CP932 names are converted.
// The files on disk always carry the UTF-8 names.
TEST(Utf8EdgesTest, SettingsPathsFollowCharset) {
  struct Row {
    const char* name;
    std::string head;  // before [File]
    std::string charset_key;
    std::string folder, in, dict, out;  // as written in the settings file
  };
  const Row rows[] = {
      {"UTF-8", "", "CHARSET=UTF-8\r\n", kFolder, kInName, kDictName, kOutName},
      {"UTF-8 with a BOM, key in lower case", kBom, "CHARSET=utf8\r\n", kFolder, kInName, kDictName,
       kOutName},
      {"no CHARSET: CP932", "", "", kFolderSjis, kInNameSjis, kDictNameSjis, kOutNameSjis},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    WriteBytes(dir / (kFolder + kInName), "ab\nb\n");
    WriteBytes(dir / (kFolder + kDictName), "a X\n");
    WriteBytes(dir / "x.ini", row.head + "[File]\r\nIN=" + row.folder + row.in +
                                  "\r\nDICT=" + row.folder + row.dict + "\r\nOUT=" + row.folder +
                                  row.out + "\r\n[Format]\r\nIN_LF=LF\r\nDICT_LF=LF\r\n" +
                                  row.charset_key + "[Message]\r\nPROGRESS=OFF\r\n");
    RunResult r = RunIn(dir);
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_TRUE(Contains(r.err, kEnd)) << r.err;
    EXPECT_EQ("Xb\nb\n", ReadBytes(dir / (kFolder + kOutName)));
  }
}

// Messages name UTF-8 files by their names, not by a CP932 reading of their bytes; the
// settings file's own name comes from the command line.
TEST(Utf8EdgesTest, MessagesShowUtf8Names) {
  TempDir dir;
  WriteBytes(dir / kDictName, "a X\n");
  WriteBytes(dir / "設定.ini", "[File]\r\nIN=" + kInName + "\r\nDICT=" + kDictName +
                                   "\r\nOUT=" + kOutName + "\r\n[Format]\r\nCHARSET=UTF-8\r\n");
  RunResult r = RunIn(dir, "設定.ini");
  EXPECT_NE(0, r.exitCode);
  EXPECT_TRUE(Contains(r.err, dir.Path() + kInName)) << r.err;

  RunResult missing = RunIn(dir, "無い.ini");
  EXPECT_TRUE(Contains(missing.err, dir.Path() + "無い.ini が見つかりません")) << missing.err;
}

// MODE 3 on UTF-8 lines: a Japanese pattern with IGNORE_CASE folds fullwidth letters, a
// line no entry changed keeps its invalid bytes as they are, a changed line keeps the
// bytes the replacement did not touch, and no match takes half of a 4-byte character.
// The count list and the new dictionary are UTF-8 too.
TEST(Utf8EdgesTest, ModeThreeKeepsUtf8Lines) {
  TempDir dir;
  const std::string smile = "\xF0\x9F\x98\x80";
  const std::string invalid = "\x80\xC0\xAF\xE3\x81\xEF\x9E\x80";  // stray, overlong, cut, reserved
  WriteBytes(dir / kDictName,
             "(東京|ｔｏｋｙｏ)都? 首都\n"
             "^. <$&>\n"
             "ない 無\n");
  WriteBytes(dir / kInName,
             "ＴＯＫＹＯと東京都" + invalid + "\n" +  // fullwidth capitals fold
                 smile + "x\n" +                      // ^. takes no half of a 4-byte character
                 invalid + "そのまま\n" +             // ^. takes the stray byte alone
                 "\r" + invalid + "\n");              // no entry changes it
  WriteBytes(dir / "x.ini", "[File]\r\nIN=" + kInName + "\r\nDICT=" + kDictName +
                                "\r\nOUT=" + kOutName +
                                "\r\nMODE=3\r\nCOUNTLIST=YES\r\nNOZERO_DICTOUT=YES\r\n"
                                "[Format]\r\nCHARSET=UTF-8\r\nIN_LF=LF\r\nDICT_LF=LF\r\n"
                                "IGNORE_CASE=TRUE\r\n[Message]\r\nEND=OFF\r\n");
  RunResult r = RunIn(dir);
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("<首>都と首都" + invalid + "\n" + smile + "x\n" + "<\x80>" + invalid.substr(1) +
                "そのまま\n\r" + invalid + "\n",
            ReadBytes(dir / kOutName));
  EXPECT_EQ("(東京|ｔｏｋｙｏ)都? 1\n^. 2\nない 0\n", ReadBytes(dir / "辞書.cnt"));
  EXPECT_EQ("(東京|ｔｏｋｙｏ)都? 首都\n^. <$&>\n", ReadBytes(dir / "辞書.new"));
}

// A batch list in UTF-8: its Japanese names are the files' names as they stand.
TEST(Utf8EdgesTest, BatchListNamesAreUtf8) {
  TempDir dir;
  const std::string program = CopyProgramTo(dir / "bin");
  WriteBytes(
      dir / "bin/Xamo.ini",
      "[File]\r\nIN=unused_in.txt\r\nDICT=unused_dict.txt\r\nOUT=unused_out.txt\r\n"
      "[Format]\r\nCHARSET=UTF-8\r\nIN_LF=LF\r\nDICT_LF=LF\r\n[Message]\r\nPROGRESS=OFF\r\n");
  WriteBytes(dir / (kFolder + kInName), "東京\n");
  WriteBytes(dir / kDictName, "東京 大阪\n");
  WriteBytes(dir / "bin/Multi/autoexec.lst",
             "[In]\r\nCOUNT=1\r\nI_0=" + dir.Path() + kFolder + kInName + "\r\n\r\n[Dict]\r\n" +
                 "COUNT=1\r\nD_0=" + dir.Path() + kDictName + "\r\n\r\n[Out]\r\nFOLDER=" +
                 dir.Path() + "結果\r\nPREFIX=新_\r\nSUFFIX=\r\nREORG=0\r\n\r\n");
  RunOptions options;
  options.program = program;
  options.cwd = dir.Path();
  RunResult r = RunXamo(options);
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_TRUE(Contains(r.err, kEnd)) << r.err;
  EXPECT_EQ("大阪\n", ReadBytes(dir / ("結果/新_" + kInName)));
}

}  // namespace
