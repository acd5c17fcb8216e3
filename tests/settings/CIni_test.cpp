/*
 * Tests CIni, which loads a settings file into public fields and reports errors through CMsg to a
 * FakeUi that records each message box. The fixture writes text to x.ini in a temporary folder and
 * loads it. The tests cover defaults, character-set selection, the UTF-8 byte order mark, one
 * message per failed check, value parsing, cut values, in-place detection, the state left by a
 * failed load, overrides and LoadDefaults. CMsg and CIni take the addresses of the objects
 * declared before them, so the fixture's member order matters.
 */
#include "settings/CIni.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "platform/Charset.h"
#include "platform/Path.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;

// The three required keys; most rows append to this.
const std::string kFile = "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.txt\r\nOUT=/d/out.txt\r\n";

// Members are built in declaration order: ui_ exists before msg_ takes its address, and msg_
// exists before ini_ takes its address.
class CIniTest : public ::testing::Test {
 protected:
  CIniTest() : msg_(&ui_), ini_(&msg_) {}

  // Each call overwrites the same x.ini and returns what CIni::Load returns.
  bool Load(const std::string& content) {
    WriteBytes(dir_ / "x.ini", content);
    return ini_.Load(dir_ / "x.ini");
  }

  TempDir dir_;
  FakeUi ui_;
  CMsg msg_;
  CIni ini_;
};

// A file with only the three required keys loads without a message box and leaves every other
// field at its default.
TEST_F(CIniTest, OnlyRequiredKeysGiveDefaults) {
  ASSERT_TRUE(Load(kFile));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(ini_.InPath, "/d/in.txt");
  EXPECT_EQ(ini_.DictPath, "/d/dict.txt");
  EXPECT_EQ(ini_.OutPath, "/d/out.txt");
  EXPECT_EQ(ini_.InBufKB, 4);
  EXPECT_EQ(ini_.OutBufKB, 4);
  EXPECT_EQ(ini_.DictEntries, 1000);
  EXPECT_EQ(ini_.Mode, 1);
  EXPECT_FALSE(ini_.InPlace);
  EXPECT_TRUE(ini_.KeepBackup);
  EXPECT_FALSE(ini_.CountList);
  EXPECT_FALSE(ini_.NoZeroDictOut);
  EXPECT_EQ(ini_.InLineEnd, CRLF);
  EXPECT_EQ(ini_.DictLineEnd, CRLF);
  // The comment marker is compared by its pointer and its length.
  EXPECT_EQ(std::string(ini_.DictComment, ini_.DictCommentLength), "//");
  EXPECT_FALSE(ini_.NoDictComment);
  EXPECT_EQ(ini_.DictDelimiter, ' ');
  EXPECT_EQ(ini_.InCommentKind, NoMarker);
  EXPECT_FALSE(ini_.DictAllowDelete);
  EXPECT_FALSE(ini_.IgnoreCase);
  EXPECT_FALSE(ini_.CutEmptyLine);
  EXPECT_TRUE(ini_.ShowErrors);
  EXPECT_TRUE(ini_.ShowEnd);
  EXPECT_TRUE(ini_.ShowProgress);
  EXPECT_TRUE(ini_.ShowCount);
  // This is 2048 bytes. The other rows turn a SHOWCOUNT of 5 into 5120, so the unit is 1024 bytes.
  EXPECT_EQ(ini_.ShowCountBytes, 2048u);
}

// A null value means no CHARSET key, and an empty value is treated the same. The names are matched
// without regard to case and with blanks trimmed, as " Utf-8 " shows.
TEST_F(CIniTest, CharsetNamesEitherSet) {
  const struct {
    const char* value;  // nullptr: no CHARSET key
    const Charset* charset;
  } cases[] = {
      {nullptr, &Charset::Cp932()}, {"", &Charset::Cp932()},          {"CP932", &Charset::Cp932()},
      {"sjis", &Charset::Cp932()},  {"Shift_JIS", &Charset::Cp932()}, {"UTF-8", &Charset::Utf8()},
      {"utf8", &Charset::Utf8()},   {" Utf-8 ", &Charset::Utf8()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "(none)" : c.value);
    // A run with UTF-8 before: every load sets the set anew.
    ASSERT_TRUE(Load(kFile + "[Format]\r\nCHARSET=UTF-8\r\n"));
    const std::string key = c.value == nullptr ? "" : "CHARSET=" + std::string(c.value) + "\r\n";
    ASSERT_TRUE(Load(kFile + "[Format]\r\n" + key));
    EXPECT_TRUE(ui_.boxes.empty());
    // Charsets are compared by address: charset() and Charset::Cp932() are expected to return the
    // same object.
    EXPECT_EQ(&ini_.charset(), c.charset);
    // Files().Names() must follow the chosen set as well.
    EXPECT_EQ(&ini_.Files().Names(), c.charset);
  }
}

// CHARSET is found past a UTF-8 byte order mark, even with [Format] on the first line, and
// becomes the run's; a UTF-8 file is read without its mark. In a CP932 file the mark still
// hides the first header, as the profile rules have it. A settings path found in CP932
// is carried over into the set the file names.
TEST_F(CIniTest, Utf8ByteOrderMarkAndTheSettingsPath) {
  const std::string bom = "\xEF\xBB\xBF";
  // The [Format] header directly after the mark is still found.
  ASSERT_TRUE(Load(bom + "[Format]\r\nCHARSET=UTF-8\r\n" + kFile));
  EXPECT_EQ(&ini_.charset(), &Charset::Utf8());
  EXPECT_EQ(&ini_.Files().Names(), &Charset::Utf8());
  ASSERT_TRUE(Load(bom + kFile + "[Format]\r\nCHARSET=UTF-8\r\n"));
  EXPECT_EQ(ini_.InPath, "/d/in.txt");

  // Without CHARSET=UTF-8 the file reads as CP932. The mark then sticks to "[File]", so that
  // header is not recognised and IN counts as missing.
  EXPECT_FALSE(Load(bom + kFile));
  EXPECT_EQ(&ini_.Files().Names(), &Charset::Cp932());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "iniファイルのIN=は必須パラメータです");

  // 設定.ini, named in CP932 by a CP932 run, is read on as a UTF-8 name.
  const std::string utf8_name = dir_ / "\xE8\xA8\xAD\xE5\xAE\x9A.ini";
  // The file's name is UTF-8 bytes. Load is given the same name converted to CP932, and it must
  // still find the file and read it as UTF-8.
  WriteBytes(utf8_name, kFile + "[Format]\r\nCHARSET=UTF-8\r\nIN_LF=LF\r\n");
  ui_.boxes.clear();
  ASSERT_TRUE(ini_.Load(Charset::Cp932().FromUtf8(utf8_name)));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(ini_.InLineEnd, LF);
}

// A file's text and the one error message that loading it must show.
struct ErrorCase {
  const char* name;
  std::string content;
  std::string message;
};

// Each case must fail with exactly one error box, not a question, so the first failing check ends
// the load. For example, "INBUF zero" has three faults but shows only the INBUF message. The
// bufffer limit of 4194303 is the largest count that, times 1024, still fits below 2^32; 4194304
// times 1024 is exactly 2^32.
TEST_F(CIniTest, EachCheckShowsItsOneMessage) {
  const std::string buf_msg = "iniファイルのIN_BUF=/OUT_BUF=は正の整数で指定してください";
  const std::string cmnt_msg =
      "iniファイルのDICT_CMNT=/IN_CMNT=は長さ3バイト以下で指定してください";
  const std::string show_msg = "iniファイルのSHOWCOUNT=は-1か0か正の整数で指定してください";
  const ErrorCase cases[] = {
      {"IN_LF unknown", kFile + "[Format]\r\nIN_LF=LFCR\r\n",
       "iniファイルのIN_LF=にはCRLF/CR/LF/CRCRLFのいずれかを指定してください"},
      {"DICT_LF unknown", kFile + "[Format]\r\nDICT_LF=CRLFCR\r\n",
       "iniファイルのDICT_LF=にはCRLF/CR/LF/CRCRLFのいずれかを指定してください"},
      {"DICT_CMNT of four bytes", kFile + "[Format]\r\nDICT_CMNT=abcd\r\n", cmnt_msg},
      {"IN_CMNT caret alone", kFile + "[Format]\r\nIN_CMNT=^\r\n", cmnt_msg},
      {"IN_CMNT of four bytes", kFile + "[Format]\r\nIN_CMNT=#abc\r\n", cmnt_msg},
      {"IN_CMNT caret and four bytes", kFile + "[Format]\r\nIN_CMNT=^#abc\r\n", cmnt_msg},
      {"IN_CMNT two double-byte characters", kFile + "[Format]\r\nIN_CMNT=\x81\x97\x81\x97\r\n",
       cmnt_msg},
      {"DICT_DLMT of two bytes", kFile + "[Format]\r\nDICT_DLMT=ab\r\n",
       "iniファイルのDICT_DLMT=は長さ1バイトで指定してください"},
      {"DICT_DLMT backslash", kFile + "[Format]\r\nDICT_DLMT=\\\r\n",
       "iniファイルのDICT_DLMT=に \\ は指定できません"},
      {"IN missing", "[File]\r\nDICT=/d/dict.txt\r\nOUT=/d/out.txt\r\n",
       "iniファイルのIN=は必須パラメータです"},
      {"IN missing before the others", "[File]\r\nINBUF=8\r\n",
       "iniファイルのIN=は必須パラメータです"},
      {"DICT empty", "[File]\r\nIN=/d/in.txt\r\nDICT=\r\nOUT=/d/out.txt\r\n",
       "iniファイルのDICT=は必須パラメータです"},
      {"OUT missing", "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.txt\r\n",
       "iniファイルのOUT=は必須パラメータです"},
      {"count list over a .cnt dictionary",
       "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.Cnt\r\nOUT=/d/out.txt\r\nCOUNTLIST=YES\r\n",
       "COUNTLIST=YESの場合、DICT=のファイルの拡張子は.cnt以外にしてください"},
      {"new dictionary over a .new dictionary",
       "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.NEW\r\nOUT=/d/out.txt\r\nCOUNTLIST=yes\r\n"
       "NOZERO_DICTOUT=yes\r\n",
       "NOZERO_DICTOUT=YESの場合、DICT=のファイルの拡張子は.new以外にしてください"},
      {"in place with backup over a .bak input",
       "[File]\r\nIN=/d/in.Bak\r\nDICT=/d/dict.txt\r\nOUT=/d/x/../in.Bak\r\n",
       "入力ファイル名と出力ファイル名が同じでIFSAME=BACKUPの場合は、"
       "入力ファイル名の拡張子は.bak以外にしてください"},
      {"INBUF zero", kFile + "INBUF=0\r\nOUTBUF=abc\r\nDICT_ENTRY=0\r\n", buf_msg},
      {"INBUF negative", kFile + "INBUF=-4\r\n", buf_msg},
      {"INBUF too large", kFile + "INBUF=4194304\r\n", buf_msg},
      {"OUTBUF negative hex", kFile + "OUTBUF=$FFFFFFFF\r\n", buf_msg},
      {"OUTBUF too large", kFile + "OUTBUF=0x7FFFFFFF\r\n", buf_msg},
      {"SHOWCOUNT -2", kFile + "[Message]\r\nSHOWCOUNT=-2\r\n", show_msg},
      {"SHOWCOUNT too large", kFile + "[Message]\r\nSHOWCOUNT=4194304\r\n", show_msg},
      {"SHOWCOUNT checked with PROGRESS off",
       kFile + "[Message]\r\nPROGRESS=OFF\r\nSHOWCOUNT=-5\r\n", show_msg},
      {"DICT_ENTRY zero", kFile + "DICT_ENTRY=0\r\n",
       "iniファイルのDICT_ENTRY=は正の整数で指定してください"},
      {"CHARSET unknown", kFile + "[Format]\r\nCHARSET=EUC-JP\r\n",
       "iniファイルのCHARSET=はCP932かUTF-8を指定してください"},
      {"CHARSET checked before the paths", "[Format]\r\nCHARSET=UTF-16\r\n",
       "iniファイルのCHARSET=はCP932かUTF-8を指定してください"},
      {"error switch does not silence the load",
       kFile + "[Format]\r\nIN_LF=x\r\n[Message]\r\n"
               "ERROR=OFF\r\n",
       "iniファイルのIN_LF=にはCRLF/CR/LF/CRCRLFのいずれかを指定してください"},
  };
  // The boxes are cleared per case, so each case's count covers only its own load.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.boxes.clear();
    EXPECT_FALSE(Load(c.content));
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].kind, MsgKind::Error);
    EXPECT_FALSE(ui_.boxes[0].question);
    EXPECT_EQ(ui_.boxes[0].text, c.message);
  }
}

// Both a missing file and a folder fail to open. The CP932 name is shown converted to UTF-8.
TEST_F(CIniTest, UnreadableSettingsFileIsMessageOne) {
  // The name is CP932 (katakana "te") and is shown in UTF-8.
  const std::string missing = dir_ / "\x83\x65.ini";
  EXPECT_FALSE(ini_.Load(missing));
  EXPECT_FALSE(ini_.Load(dir_.Path()));  // a folder
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(ui_.boxes[0].text, dir_.Path() + "テ.ini が開けません");
  EXPECT_EQ(ui_.boxes[1].text, dir_.Path() + " が開けません");
}

// A file's text and a check run on the CIni that loaded it.
struct LoadCase {
  const char* name;
  std::string content;
  std::function<void(const CIni&)> check;
};

// Every case must load without a message box.
TEST_F(CIniTest, ValuesAndTheirDefaults) {
  // 100 KB of digits, far beyond any integer, which must fall back to the default.
  const std::string huge(100 * 1024, '9');
  const LoadCase cases[] = {
      {"integers in hex", kFile + "INBUF=0x10\r\nOUTBUF=$20\r\nDICT_ENTRY=0X3\r\nMODE=-7\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InBufKB, 16);
         EXPECT_EQ(i.OutBufKB, 32);
         EXPECT_EQ(i.DictEntries, 3);
         EXPECT_EQ(i.Mode, -7);
       }},
      {"not a number gives the default",
       kFile + "INBUF=abc\r\nOUTBUF=99999999999\r\nDICT_ENTRY=1e3\r\nMODE=\"\"\r\n"
               "[Message]\r\nSHOWCOUNT=--1\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InBufKB, 4);
         EXPECT_EQ(i.OutBufKB, 4);
         EXPECT_EQ(i.DictEntries, 1000);
         EXPECT_EQ(i.Mode, 1);
         EXPECT_EQ(i.ShowCountBytes, 2048u);
       }},
      {"largest buffers",
       kFile + "INBUF=4194303\r\nOUTBUF=4194303\r\n[Message]\r\n"
               "SHOWCOUNT=4194303\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InBufKB, 4194303);
         EXPECT_EQ(i.OutBufKB, 4194303);
         EXPECT_EQ(i.ShowCountBytes, 4294966272u);
       }},
      {"word values in any case",
       kFile + "IFSAME=nobackup\r\nCOUNTLIST=Yes\r\nNOZERO_DICTOUT=yes\r\n[Format]\r\n"
               "DICT_ALLOW_DEL=yes\r\nIGNORE_CASE=true\r\nCUT_EMPTYLINE=yEs\r\n[Message]\r\n"
               "ERROR=off\r\nEND=Off\r\nPROGRESS=OFF\r\n",
       [](const CIni& i) {
         EXPECT_FALSE(i.KeepBackup);
         EXPECT_TRUE(i.CountList);
         EXPECT_TRUE(i.NoZeroDictOut);
         EXPECT_TRUE(i.DictAllowDelete);
         EXPECT_TRUE(i.IgnoreCase);
         EXPECT_TRUE(i.CutEmptyLine);
         EXPECT_FALSE(i.ShowErrors);
         EXPECT_FALSE(i.ShowEnd);
         EXPECT_FALSE(i.ShowProgress);
         EXPECT_FALSE(i.ShowCount);
       }},
      {"other words keep the switches",
       kFile + "IFSAME=BACKUP\r\nCOUNTLIST=TRUE\r\n[Format]\r\nIGNORE_CASE=YES\r\n"
               "CUT_EMPTYLINE=TRUE\r\n[Message]\r\nERROR=NO\r\nPROGRESS=0\r\n",
       [](const CIni& i) {
         EXPECT_TRUE(i.KeepBackup);
         EXPECT_FALSE(i.CountList);
         EXPECT_FALSE(i.IgnoreCase);
         EXPECT_FALSE(i.CutEmptyLine);
         EXPECT_TRUE(i.ShowErrors);
         EXPECT_TRUE(i.ShowProgress);
       }},
      {"line ends", kFile + "[Format]\r\nIN_LF=crcrlf\r\nDICT_LF=Lf\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InLineEnd, CRCRLF);
         EXPECT_EQ(i.DictLineEnd, LF);
       }},
      {"line end CR", kFile + "[Format]\r\nIN_LF=CR\r\nDICT_LF=crlf\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InLineEnd, CR);
         EXPECT_EQ(i.DictLineEnd, CRLF);
       }},
      {"delimiter \\t", kFile + "[Format]\r\nDICT_DLMT=\\t\r\n",
       [](const CIni& i) { EXPECT_EQ(i.DictDelimiter, '\t'); }},
      {"delimiter \\T", kFile + "[Format]\r\nDICT_DLMT=\\T\r\n",
       [](const CIni& i) { EXPECT_EQ(i.DictDelimiter, '\t'); }},
      {"delimiter empty", kFile + "[Format]\r\nDICT_DLMT=\r\n",
       [](const CIni& i) { EXPECT_EQ(i.DictDelimiter, ' '); }},
      {"delimiter quoted blank", kFile + "[Format]\r\nDICT_DLMT=\",\"\r\n",
       [](const CIni& i) { EXPECT_EQ(i.DictDelimiter, ','); }},
      {"delimiter keeps case", kFile + "[Format]\r\nDICT_DLMT=t\r\n",
       [](const CIni& i) { EXPECT_EQ(i.DictDelimiter, 't'); }},
      {"dictionary marker none", kFile + "[Format]\r\nDICT_CMNT=none\r\n",
       [](const CIni& i) { EXPECT_TRUE(i.NoDictComment); }},
      {"dictionary marker of three bytes keeps case", kFile + "[Format]\r\nDICT_CMNT=Rem\r\n",
       [](const CIni& i) {
         EXPECT_FALSE(i.NoDictComment);
         EXPECT_EQ(std::string(i.DictComment, i.DictCommentLength), "Rem");
       }},
      {"input marker with caret", kFile + "[Format]\r\nIN_CMNT=^#\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InCommentKind, OnlyMarked);
         EXPECT_EQ(std::string(i.InComment, i.InCommentLength), "#");
       }},
      {"input marker none", kFile + "[Format]\r\nIN_CMNT=none\r\n",
       [](const CIni& i) { EXPECT_EQ(i.InCommentKind, NoMarker); }},
      {"input marker of three bytes", kFile + "[Format]\r\nIN_CMNT=\x81\x97;\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InCommentKind, SkipMarked);
         EXPECT_EQ(std::string(i.InComment, i.InCommentLength), "\x81\x97;");
       }},
      {"SHOWCOUNT -1", kFile + "[Message]\r\nSHOWCOUNT=-1\r\n",
       [](const CIni& i) { EXPECT_FALSE(i.ShowCount); }},
      {"SHOWCOUNT 0", kFile + "[Message]\r\nSHOWCOUNT=0\r\n",
       [](const CIni& i) {
         EXPECT_TRUE(i.ShowCount);
         EXPECT_EQ(i.ShowCountBytes, 0u);
       }},
      {"PROGRESS off wins over SHOWCOUNT", kFile + "[Message]\r\nSHOWCOUNT=5\r\nPROGRESS=OFF\r\n",
       [](const CIni& i) {
         EXPECT_FALSE(i.ShowCount);
         EXPECT_EQ(i.ShowCountBytes, 5120u);
       }},
      {"new dictionary without count list",
       "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.new\r\nOUT=/d/out.txt\r\nCOUNTLIST=NO\r\n"
       "NOZERO_DICTOUT=YES\r\n",
       [](const CIni& i) { EXPECT_TRUE(i.NoZeroDictOut); }},
      {"count list over a .new dictionary without new dictionary",
       "[File]\r\nIN=/d/in.txt\r\nDICT=/d/dict.new\r\nOUT=/d/out.txt\r\nCOUNTLIST=YES\r\n",
       [](const CIni& i) { EXPECT_TRUE(i.CountList); }},
      {"in place over a .bak input without backup",
       "[File]\r\nIN=/d/in.bak\r\nDICT=/d/dict.txt\r\nOUT=/d/in.bak\r\nIFSAME=NOBACKUP\r\n",
       [](const CIni& i) {
         EXPECT_TRUE(i.InPlace);
         EXPECT_FALSE(i.KeepBackup);
       }},
      {"names folded to full paths",
       "[File]\r\nIN=/d/x/../in.txt\r\nDICT=dict.txt\r\nOUT=./o/out.txt\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InPath, "/d/in.txt");
         EXPECT_EQ(i.DictPath, path::FullPath("dict.txt", Charset::Cp932()));
         EXPECT_EQ(i.DictPath.front(), '/');
         EXPECT_EQ(i.OutPath, path::FullPath("o/out.txt", Charset::Cp932()));
       }},
      {"sections and keys in any case, blanks and quotes",
       "[file]\r\n in = /d/in.txt \r\nDict='/d/dict.txt'\r\nout=\"/d/out.txt\"\r\n"
       "[FORMAT]\r\nin_lf = lf\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InPath, "/d/in.txt");
         EXPECT_EQ(i.DictPath, "/d/dict.txt");
         EXPECT_EQ(i.OutPath, "/d/out.txt");
         EXPECT_EQ(i.InLineEnd, LF);
       }},
      {"UTF-8 byte order mark before the first header hides it",
       "\xEF\xBB\xBF[Message]\r\nERROR=OFF\r\n" + kFile,
       [](const CIni& i) { EXPECT_TRUE(i.ShowErrors); }},
      {"binary junk around the sections",
       "\x01\xFF\x00\x83\r\n\x1A\x1A\xFE=\x00\n"s + kFile + "\x00\x01\x02[Format\x00\r\n"s +
           "[Message]\r\nEND=OFF\r\n\xFF\xFF\xFF",
       [](const CIni& i) {
         EXPECT_EQ(i.InPath, "/d/in.txt");
         EXPECT_FALSE(i.ShowEnd);
       }},
      {"100 KB values",
       kFile + "INBUF=" + huge + "\r\nMODE=" + huge +
           "\r\n[Format]\r\n"
           "IN_LF=\r\n" +
           "DICT_CMNT=\r\n",
       [](const CIni& i) {
         EXPECT_EQ(i.InBufKB, 4);
         EXPECT_EQ(i.Mode, 1);
       }},
  };
  // Each case uses a new CIni, so values from an earlier case cannot satisfy a later one.
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    CIni ini(&msg_);
    WriteBytes(dir_ / "x.ini", c.content);
    ui_.boxes.clear();
    EXPECT_TRUE(ini.Load(dir_ / "x.ini"));
    EXPECT_TRUE(ui_.boxes.empty());
    c.check(ini);
  }
}

// A 100 KB path is cut to 2047 bytes rather than rejected. A long DICT_CMNT is still cut, but then
// fails the three-byte check.
TEST_F(CIniTest, LongValuesAreCutNotRefused) {
  const std::string long_name = "/d/" + std::string(100 * 1024, 'a');
  ASSERT_TRUE(Load("[File]\r\nIN=" + long_name + "\r\nDICT=/d/dict.txt\r\nOUT=/d/out.txt\r\n"));
  EXPECT_EQ(ini_.InPath, long_name.substr(0, 2047));

  EXPECT_FALSE(Load(kFile + "[Format]\r\nDICT_CMNT=" + std::string(100 * 1024, '#') + "\r\n"));
  EXPECT_EQ(ui_.Texts().back(),
            "iniファイルのDICT_CMNT=/IN_CMNT=は長さ3バイト以下で指定してください");
}

// The input is Sub/A.TXT. Sub/a.txt is a different file, a symbolic link points at the input, and
// a hard link shares its data.
TEST_F(CIniTest, OutputReachingTheInputIsInPlace) {
  const std::string in = dir_ / "Sub/A.TXT";
  WriteBytes(in, "x");
  WriteBytes(dir_ / "Sub/a.txt", "y");
  // POSIX symlink and link each return 0 on success.
  ASSERT_EQ(symlink(in.c_str(), (dir_ / "link.txt").c_str()), 0);
  ASSERT_EQ(link(in.c_str(), (dir_ / "hard.txt").c_str()), 0);
  struct Case {
    const char* name;
    std::string out;
    bool inPlace;
  };
  // Only the same full path and the symbolic link count as in place. The hard link and the other
  // letter cases do not.
  const Case cases[] = {
      {"same full path", dir_ / "Sub/../Sub/A.TXT", true},
      {"symbolic link to the input", dir_ / "link.txt", true},
      {"a hard link is another name of the file: no work in place", dir_ / "hard.txt", false},
      {"other letter case is another file", dir_ / "Sub/a.txt", false},
      {"other letter case, no such file", dir_ / "Sub/A.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load("[File]\r\nIN=" + in + "\r\nDICT=/d/dict.txt\r\nOUT=" + c.out + "\r\n"));
    EXPECT_EQ(ini_.InPlace, c.inPlace);
    EXPECT_TRUE(ini_.KeepBackup);
    EXPECT_EQ(ini_.InPath, in);
    // Even when the run is in place, OutPath is the given name made full, not the input's path.
    EXPECT_EQ(ini_.OutPath,
              path::FullPath(c.out, Charset::Cp932()));  // the temporary output is the pass's
  }
}

// The second load fails at IN_LF. Values read before that check come from the new file; INBUF is
// absent there, so it goes back to 4. Fields read after the check keep what the first load left.
TEST_F(CIniTest, FailedLoadKeepsWhatItHadReadAndNothingAfter) {
  ASSERT_TRUE(Load(kFile + "INBUF=8\r\n[Format]\r\nDICT_LF=LF\r\n[Message]\r\nEND=OFF\r\n"));
  EXPECT_FALSE(
      Load("[File]\r\nIN=/e/in2.txt\r\nDICT=/e/d2.txt\r\nOUT=/e/o2.txt\r\n"
           "[Format]\r\nIN_LF=bad\r\nDICT_LF=CR\r\n"));
  EXPECT_EQ(ini_.InPath, "/e/in2.txt");  // read before the failing check
  EXPECT_EQ(ini_.InBufKB, 4);
  EXPECT_EQ(ini_.DictLineEnd, LF);  // after it: as the first load left it
  EXPECT_FALSE(ini_.ShowEnd);
}

// The failing INBUF value 0 stays in the field, and OUTBUF=9 after it is never read, so the field
// stays 4.
TEST_F(CIniTest, FailedCheckKeepsTheValueThatFailed) {
  EXPECT_FALSE(Load(kFile + "INBUF=0\r\nOUTBUF=9\r\n"));
  EXPECT_EQ(ini_.InBufKB, 0);
  EXPECT_EQ(ini_.OutBufKB, 4);  // not looked at
}

// Keys given for the run (the command line's options) read as if the file had them: the
// last one for a key counts, their values are the run's character set's, and they pass the
// file's checks with the file's messages. The file itself is not changed.
TEST_F(CIniTest, OverridesReadAsTheFilesKeys) {
  const std::string file = kFile + "MODE=2\r\n[Format]\r\nDICT_DLMT=,\r\n";
  // With a false second argument, OUT comes from the file. Section and key names in overrides are
  // matched in any case, as "file" and "mode" show.
  ini_.SetOverrides({{"file", "mode", "3"},
                     {"Format", "DICT_DLMT", "  \\t "},  // trimmed as a file's value
                     {"Message", "END", "OFF"},
                     {"Message", "END", "'on'"},  // the last counts, quotes dropped
                     {"File", "IN", "/d/\xE3\x83\x86.txt"}},
                    false);
  ASSERT_TRUE(Load(file));
  EXPECT_EQ(ini_.Mode, 3);
  EXPECT_EQ(ini_.DictDelimiter, '\t');
  EXPECT_TRUE(ini_.ShowEnd);
  // The override is UTF-8, and the run's set is CP932, so InPath holds the CP932 bytes.
  EXPECT_EQ(ini_.InPath, "/d/\x83\x65.txt");  // UTF-8 given, CP932 read
  EXPECT_EQ(ReadBytes(dir_ / "x.ini"), file);

  // Output is input: OUT reads as IN, so the run is in place and its checks apply.
  ini_.SetOverrides({{"File", "IN", "/d/a.BAK"}}, true);
  ui_.boxes.clear();
  EXPECT_FALSE(Load(file));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text,
            "入力ファイル名と出力ファイル名が同じでIFSAME=BACKUPの場合は、"
            "入力ファイル名の拡張子は.bak以外にしてください");
  ini_.SetOverrides({{"File", "IFSAME", "NOBACKUP"}}, true);
  ASSERT_TRUE(Load(file));
  EXPECT_TRUE(ini_.InPlace);
  // The IN override of the previous call is gone, so IN and OUT are both the file's "/d/in.txt".
  EXPECT_EQ(ini_.OutPath, "/d/in.txt");

  // A backslash given by override fails the same check and shows the same message as one from the
  // file.
  ini_.SetOverrides({{"Format", "DICT_DLMT", "\\"}}, false);
  ui_.boxes.clear();
  EXPECT_FALSE(Load(file));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "iniファイルのDICT_DLMT=に \\ は指定できません");
}

// Without a settings file every key has its default or its override: CHARSET chosen by an
// override decides how the other values are read.
TEST_F(CIniTest, LoadDefaultsReadsOnlyTheOverrides) {
  // CHARSET comes only from an override, yet it sets the run's set, so IN stays in UTF-8.
  ini_.SetOverrides({{"Format", "CHARSET", "UTF-8"},
                     {"File", "IN", "/d/\xE3\x83\x86.txt"},
                     {"File", "DICT", "/d/dict.txt"},
                     {"File", "OUT", "/d/out.txt"}},
                    false);
  ASSERT_TRUE(ini_.LoadDefaults());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(&ini_.charset(), &Charset::Utf8());
  EXPECT_EQ(ini_.InPath, "/d/\xE3\x83\x86.txt");
  EXPECT_EQ(ini_.Mode, 1);
  EXPECT_EQ(ini_.InLineEnd, CRLF);
  EXPECT_TRUE(ini_.KeepBackup);
  EXPECT_TRUE(ini_.ShowEnd);

  // Only IN is given now, so the required DICT is missing and LoadDefaults fails with its message.
  ini_.SetOverrides({{"File", "IN", "/d/in.txt"}}, false);
  EXPECT_FALSE(ini_.LoadDefaults());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "iniファイルのDICT=は必須パラメータです");
}

// With a null reporter, both a missing file and a bad value still make Load return false, and no
// message goes anywhere.
TEST(CIniNoReporterTest, ErrorsAreDropped) {
  TempDir dir;
  CIni ini(nullptr);
  EXPECT_FALSE(ini.Load(dir / "missing.ini"));
  WriteBytes(dir / "x.ini", "[Format]\r\nIN_LF=x\r\n");
  EXPECT_FALSE(ini.Load(dir / "x.ini"));
}

}  // namespace
