/*
 * Checks MemIniFile, an INI text held in memory. SetText and GetText load and show the bytes
 * directly. Open reads a file, and UpdateFile writes the whole text back to the name given to
 * Open. The read table records the line rules, and SaveList replays the list save so that saved
 * files can be compared byte for byte, including partial saves.
 */
#include "platform/MemIniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace {

// Every object here works on the real disk through the default file system for CP932 names, so
// Open and UpdateFile touch the temporary folders.
FileSystem& Disk() { return FileSystem::Default(Charset::Cp932()); }

using namespace std::string_literals;

// One lookup: content goes in through SetText, and "d" as expected means the key was not found.
struct ReadCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::string expected;  // the default passed is always "d"
};

TEST(MemIniFileTest, ReadString) {
  // Names match regardless of case (L4), but nothing is trimmed. Blanks before '=' belong to the
  // key (L5), and a header must be exactly '[' name ']' from the line's first byte (L7 to L9).
  // Only a ';' in the first byte makes a comment (L11). The first key and first section win (L12,
  // L13), and a NUL ends the text (L18).
  const ReadCase cases[] = {
      {"L1 CRLF", "[In]\r\nCOUNT=2\r\n", "In", "COUNT", "2"},
      {"L2 LF, no final line end", "[In]\nCOUNT=2", "In", "COUNT", "2"},
      {"L3 CR, then LF CR", "[In]\rCOUNT=2\n\rI_0=a\r", "In", "I_0", "a"},
      {"L4 names in other case", "[in]\r\ncount=2\r\n", "In", "COUNT", "2"},
      {"L5 blank before equals is part of key", "[In]\r\nCOUNT = 2\r\n", "In", "COUNT", "d"},
      {"L5 key with its blank", "[In]\r\nCOUNT = 2\r\n", "In", "COUNT ", " 2"},
      {"L6 blanks of value kept", "[In]\r\nI_0=  C:\\a.txt  \r\n", "In", "I_0", "  C:\\a.txt  "},
      {"L7 blank before header", " [In]\r\nCOUNT=2\r\n", "In", "COUNT", "d"},
      {"L8 blank after header", "[Out]\r\nFOLDER=x\r\n[In] \r\nCOUNT=2\r\n", "In", "COUNT", "d"},
      {"L8 lines stay in previous section", "[Out]\r\nFOLDER=x\r\n[In] \r\nCOUNT=2\r\n", "Out",
       "COUNT", "2"},
      {"L9 section name untrimmed", "[ In ]\r\nCOUNT=2\r\n", "In", "COUNT", "d"},
      {"L9 found by its blanks", "[ In ]\r\nCOUNT=2\r\n", " In ", "COUNT", "2"},
      {"L10 comment lines", ";x\r\n[In]\r\n;COUNT=3\r\nCOUNT=2\r\n", "In", "COUNT", "2"},
      {"L11 blank then semicolon is no comment", "[In]\r\n ;COUNT=3\r\n", "In", "COUNT", "d"},
      {"L11 its key", "[In]\r\n ;COUNT=3\r\n", "In", " ;COUNT", "3"},
      {"L12 first key wins", "[In]\r\nCOUNT=1\r\nCOUNT=2\r\n", "In", "COUNT", "1"},
      {"L13 second section invisible", "[In]\r\nCOUNT=1\r\n[In]\r\nI_0=a\r\n", "In", "I_0", "d"},
      {"L14 first equals splits", "[In]\r\nI_0=a=b\r\n", "In", "I_0", "a=b"},
      {"L15 quotes kept", "[Out]\r\nFOLDER=\"D:\\out\"\r\n", "Out", "FOLDER", "\"D:\\out\""},
      {"L16 empty value", "[Out]\r\nPREFIX=\r\nSUFFIX\r\n", "Out", "PREFIX", ""},
      {"L16 no equals", "[Out]\r\nPREFIX=\r\nSUFFIX\r\n", "Out", "SUFFIX", "d"},
      {"L17 UTF-8 byte order mark", "\xEF\xBB\xBF[In]\r\nCOUNT=2\r\n", "In", "COUNT", "d"},
      {"L18 nothing after NUL", "[In]\r\nCOUNT=2\r\n\x00\r\n[Dict]\r\nCOUNT=1\r\n"s, "Dict",
       "COUNT", "d"},
      {"L18 before NUL", "[In]\r\nCOUNT=2\r\n\x00\r\n[Dict]\r\nCOUNT=1\r\n"s, "In", "COUNT", "2"},
      {"L19 header ends in trail byte 0x5D", "[\x83\x5D\r\nX=1\r\n", "\x83", "X", "1"},
      {"line before any header dropped", "COUNT=2\r\n[In]\r\n", "In", "COUNT", "d"},
      {"bracket alone is no header", "[In]\r\n[\r\nCOUNT=2\r\n", "In", "COUNT", "2"},
      {"missing section", "[In]\r\nCOUNT=2\r\n", "Dict", "COUNT", "d"},
  };
  // A fresh object per row, so no text from one case reaches the next.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemIniFile ini(Disk(), Charset::Cp932());
    ini.SetText(c.content);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "d"), c.expected);
  }
}

// The byte order mark hides the first section of a CP932 list, as it always did; a UTF-8
// run skips it.
TEST(MemIniFileTest, Utf8RunSkipsTheByteOrderMark) {
  // Under CP932 the three mark bytes stand before '[', so the first line is no header and I_0 is
  // lost; the UTF-8 object skips them and finds it.
  const std::string text = "\xEF\xBB\xBF[In]\r\nI_0=\xE5\x85\xA5\r\n";
  for (const Charset* charset : {&Charset::Cp932(), &Charset::Utf8()}) {
    SCOPED_TRACE(charset->Name());
    MemIniFile ini(Disk(), *charset);
    ini.SetText(text);
    EXPECT_EQ(ini.ReadString("In", "I_0", "d"), charset == &Charset::Utf8() ? "\xE5\x85\xA5" : "d");
  }
}

TEST(MemIniFileTest, ReadSectionValuesGivesTheFirstSectionVerbatim) {
  MemIniFile ini(Disk(), Charset::Cp932());
  ini.SetText("[Out]\r\nX=1\r\n[in]\r\nI_0= a \r\n;c\r\nplain\r\n I_1=b\r\n[In]\r\nI_2=c\r\n");
  // Only the first section matching without case, "[in]", is given: blanks stay, the ";c" comment
  // is dropped, and the second "[In]" with I_2 is left out.
  EXPECT_EQ(ini.ReadSectionValues("In"), (std::vector<std::string>{"I_0= a ", "plain", " I_1=b"}));
  EXPECT_TRUE(ini.ReadSectionValues("Dict").empty());
}

TEST(MemIniFileTest, ReadIntegerAndReadBool) {
  struct Case {
    // Each value is read twice, as an integer with default 7 and as a flag with default false.
    const char* value;     // nullptr: the key is missing
    std::int32_t integer;  // with default 7
    bool flag;             // with default false
  };
  // A parsed nonzero gives true and a parsed zero false, so "x1" and "0x1f" count as true. Values
  // ReadInteger rejects, such as "YES", "TRUE" or "1 ", give the default.
  const Case cases[] = {
      {"1", 1, true},     {"2", 2, true},   {"-1", -1, true},    {" 1", 1, true},
      {"x1", 1, true},    {"0", 0, false},  {"0x0", 0, false},   {"YES", 7, false},
      {"TRUE", 7, false}, {"1 ", 7, false}, {nullptr, 7, false}, {"0x1f", 31, true},
      {"-$10", 7, false}, {"", 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(missing)");
    MemIniFile ini(Disk(), Charset::Cp932());
    // The missing case writes the [Out] header alone, so the section exists but REORG does not.
    ini.SetText(c.value ? "[Out]\r\nREORG="s + c.value + "\r\n" : "[Out]\r\n"s);
    EXPECT_EQ(ini.ReadInteger("Out", "REORG", 7), c.integer);
    EXPECT_EQ(ini.ReadBool("Out", "REORG", false), c.flag);
  }
  MemIniFile empty(Disk(), Charset::Cp932());
  // With no text at all the default true comes back, so the defaults of the table are really used.
  EXPECT_TRUE(empty.ReadBool("Out", "REORG", true));
}

// The list save sequence: a cleared object, then [In], [Dict] and [Out], the file written
// out after each section.
struct ListState {
  std::vector<std::string> inputs;
  std::vector<std::string> dicts;
  std::string folder, prefix, suffix;
  bool reorg, inOut, noBackup;
};

bool SaveList(MemIniFile& ini, const ListState& s) {
  // Without Clear, lines of the loaded file that the new list does not overwrite, such as I_9 of a
  // longer list or an [Extra] section, would be saved again.
  ini.Clear();
  ini.WriteInteger("In", "COUNT", static_cast<std::int32_t>(s.inputs.size()));
  for (std::size_t i = 0; i < s.inputs.size(); ++i) {
    ini.WriteString("In", "I_" + std::to_string(i), s.inputs[i]);
  }
  // A failed write returns at once, so the later sections never reach the file.
  if (!ini.UpdateFile()) return false;
  ini.WriteInteger("Dict", "COUNT", static_cast<std::int32_t>(s.dicts.size()));
  for (std::size_t i = 0; i < s.dicts.size(); ++i) {
    ini.WriteString("Dict", "D_" + std::to_string(i), s.dicts[i]);
  }
  if (!ini.UpdateFile()) return false;
  ini.WriteString("Out", "FOLDER", s.folder);
  ini.WriteString("Out", "PREFIX", s.prefix);
  ini.WriteString("Out", "SUFFIX", s.suffix);
  ini.WriteBool("Out", "REORG", s.reorg);
  ini.WriteBool("Out", "IN_OUT", s.inOut);
  ini.WriteBool("Out", "NOBACKUP", s.noBackup);
  return ini.UpdateFile();
}

// Each section is closed by an empty CRLF line. Both the full save and the partial save of the W5
// test start with these bytes.
const char kW1InBlock[] = "[In]\r\nCOUNT=2\r\nI_0=C:\\a.txt\r\nI_1=C:\\b.txt\r\n\r\n";

TEST(MemIniFileTest, SavedListLayout) {
  struct Case {
    const char* name;
    ListState state;
    std::string expected;
  };
  // Sections come out in the order first written and keys in write order. An empty value still
  // writes "KEY=", and WriteBool writes 1 or 0.
  const Case cases[] = {
      {"W1 full list",
       {{"C:\\a.txt", "C:\\b.txt"}, {"C:\\d.txt"}, "D:\\out", "", "_r", true, false, false},
       std::string(kW1InBlock) +
           "[Dict]\r\nCOUNT=1\r\nD_0=C:\\d.txt\r\n\r\n[Out]\r\nFOLDER=D:\\out\r\nPREFIX=\r\n"
           "SUFFIX=_r\r\nREORG=1\r\nIN_OUT=0\r\nNOBACKUP=0\r\n\r\n"},
      {"W2 empty lists",
       {{}, {}, "", "", "", false, false, false},
       "[In]\r\nCOUNT=0\r\n\r\n[Dict]\r\nCOUNT=0\r\n\r\n[Out]\r\nFOLDER=\r\nPREFIX=\r\n"
       "SUFFIX=\r\nREORG=0\r\nIN_OUT=0\r\nNOBACKUP=0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MemIniFile ini(Disk(), Charset::Cp932());
    ASSERT_TRUE(ini.Open(dir / "x.lst"));
    ASSERT_TRUE(SaveList(ini, c.state));
    EXPECT_EQ(ReadBytes(dir / "x.lst"), c.expected);
  }
}

TEST(MemIniFileTest, SavingOverALongerListLeavesNothingOld) {
  TempDir dir;
  std::string old = "[In]\r\nCOUNT=10\r\n";
  for (int i = 0; i < 10; ++i) {
    old += "I_" + std::to_string(i) + "=old" + std::to_string(i) + "\r\n";
  }
  // The old file holds ten inputs and an [Extra] section. After I_9 has been read through Open,
  // the save must leave only the one-entry list.
  WriteBytes(dir / "x.lst", old + "[Extra]\r\nK=v\r\n");
  MemIniFile ini(Disk(), Charset::Cp932());
  ASSERT_TRUE(ini.Open(dir / "x.lst"));
  EXPECT_EQ(ini.ReadString("In", "I_9", "d"), "old9");
  ASSERT_TRUE(SaveList(ini, {{"/n.txt"}, {}, "", "", "", false, false, false}));
  EXPECT_EQ(ReadBytes(dir / "x.lst"),
            "[In]\r\nCOUNT=1\r\nI_0=/n.txt\r\n\r\n[Dict]\r\nCOUNT=0\r\n\r\n[Out]\r\nFOLDER=\r\n"
            "PREFIX=\r\nSUFFIX=\r\nREORG=0\r\nIN_OUT=0\r\nNOBACKUP=0\r\n\r\n");
}

TEST(MemIniFileTest, BlanksSurviveSaveAndLoad) {
  TempDir dir;
  MemIniFile ini(Disk(), Charset::Cp932());
  ASSERT_TRUE(ini.Open(dir / "x.lst"));
  // The values start or end with blanks, hold quotes or start with ';'. The writer adds no quoting
  // and the reader trims nothing, so each comes back byte for byte.
  ASSERT_TRUE(SaveList(ini, {{}, {}, "  D:\\out  ", " \"p\" ", ";s", false, true, true}));
  EXPECT_NE(ReadBytes(dir / "x.lst").find("\r\nFOLDER=  D:\\out  \r\n"), std::string::npos);

  MemIniFile back(Disk(), Charset::Cp932());
  ASSERT_TRUE(back.Open(dir / "x.lst"));
  EXPECT_EQ(back.ReadString("Out", "FOLDER", "d"), "  D:\\out  ");
  EXPECT_EQ(back.ReadString("Out", "PREFIX", "d"), " \"p\" ");
  EXPECT_EQ(back.ReadString("Out", "SUFFIX", "d"), ";s");
  EXPECT_TRUE(back.ReadBool("Out", "IN_OUT", false));
}

TEST(MemIniFileTest, WriteReplacesTheFirstMatchingLineInPlace) {
  MemIniFile ini(Disk(), Charset::Cp932());
  ini.SetText("[In]\r\n ;x\r\nplain\r\ncount=1\r\nCOUNT=9\r\n[in]\r\nZ=1\r\n");
  // "IN" and "Count" hit "[In]" and its first matching line "count=1", which is rewritten in place
  // with the new spelling. COUNT=9, the second [in] and the lines before stay; a missing section
  // is added at the end.
  ini.WriteInteger("IN", "Count", -5);
  ini.WriteString("New", "K", "v");
  // GetText also closes every section with an empty line, even sections that were only read.
  EXPECT_EQ(ini.GetText(),
            "[In]\r\n ;x\r\nplain\r\nCount=-5\r\nCOUNT=9\r\n\r\n[in]\r\nZ=1\r\n\r\n"
            "[New]\r\nK=v\r\n\r\n");
  // The rewritten line is found first now, so -5 wins over the later COUNT=9.
  EXPECT_EQ(ini.ReadInteger("In", "COUNT", 0), -5);
}

TEST(MemIniFileTest, EmptyObjectWritesAnEmptyFile) {
  TempDir dir;
  WriteBytes(dir / "x.lst", "[In]\r\nCOUNT=1\r\n");
  MemIniFile ini(Disk(), Charset::Cp932());
  ASSERT_TRUE(ini.Open(dir / "x.lst"));
  // Clear then UpdateFile leaves the existing file at zero bytes instead of removing it.
  ini.Clear();
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_TRUE(PathExists(dir / "x.lst"));
  EXPECT_EQ(ReadBytes(dir / "x.lst"), "");
}

TEST(MemIniFileTest, OpenOnNamesThatAreNoFile) {
  TempDir dir;
  MemIniFile missing(Disk(), Charset::Cp932());
  // A missing name opens as empty text and keeps its name. A folder or a name in a missing folder
  // also opens, and only UpdateFile fails.
  EXPECT_TRUE(missing.Open(dir / "none.lst"));
  EXPECT_EQ(missing.GetText(), "");
  EXPECT_EQ(missing.FileName(), dir / "none.lst");
  EXPECT_FALSE(PathExists(dir / "none.lst"));  // opening creates nothing

  MemIniFile folder(Disk(), Charset::Cp932());
  EXPECT_TRUE(folder.Open(dir.Path()));
  EXPECT_FALSE(folder.UpdateFile());

  MemIniFile no_parent(Disk(), Charset::Cp932());
  EXPECT_TRUE(no_parent.Open(dir / "no/such/x.lst"));
  EXPECT_FALSE(no_parent.UpdateFile());
}

TEST(MemIniFileTest, CP932FileNames) {
  TempDir dir;
  const std::string name = dir / "\x83\x65\x83\x58\x83\x67.lst";  // katakana "tesuto"
  MemIniFile ini(Disk(), Charset::Cp932());
  // The CP932 name is converted by the file system, so the file lands under its UTF-8 name, and a
  // second object opening the same CP932 name reads it back.
  ASSERT_TRUE(ini.Open(name));
  ini.WriteString("In", "COUNT", "1");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadBytes(dir / "テスト.lst"), "[In]\r\nCOUNT=1\r\n\r\n");
  MemIniFile back(Disk(), Charset::Cp932());
  ASSERT_TRUE(back.Open(name));
  EXPECT_EQ(back.ReadString("In", "COUNT", "d"), "1");
}

TEST(MemIniFileTest, FileLockedByAWriterCannotBeRead) {
  TempDir dir;
  WriteBytes(dir / "x.lst", "[In]\r\nCOUNT=1\r\n");
  int writer = Disk().CreateExclusive(dir / "x.lst", false, nullptr);
  ASSERT_GE(writer, 0);
  MemIniFile ini(Disk(), Charset::Cp932());
  // Unlike a missing file, a file held by a writer makes Open fail, and the text stays empty.
  EXPECT_FALSE(ini.Open(dir / "x.lst"));
  EXPECT_EQ(ini.GetText(), "");
  Disk().Close(writer, nullptr);
}

TEST(MemIniFileTest, FailedWriteKeepsTheSectionsWrittenBefore) {
  // W5: the save fails at [Dict]; the file holds the [In] block alone.
  TempDir dir;
  MemIniFile ini(Disk(), Charset::Cp932());
  ASSERT_TRUE(ini.Open(dir / "x.lst"));
  ini.WriteInteger("In", "COUNT", 2);
  ini.WriteString("In", "I_0", "C:\\a.txt");
  ini.WriteString("In", "I_1", "C:\\b.txt");
  ASSERT_TRUE(ini.UpdateFile());

  int other =
      Disk().OpenShared(dir / "x.lst", nullptr);  // a reader holds the file: nobody may write it
  ASSERT_GE(other, 0);
  ini.WriteInteger("Dict", "COUNT", 1);
  EXPECT_FALSE(ini.UpdateFile());
  Disk().Close(other, nullptr);
  // The file still holds exactly the [In] block of the first UpdateFile; the failed second one
  // changed nothing.
  EXPECT_EQ(ReadBytes(dir / "x.lst"), kW1InBlock);
}

}  // namespace
