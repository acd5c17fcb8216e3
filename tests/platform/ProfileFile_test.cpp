/*
 * Tests ProfileFile, which holds a snapshot of settings text given by SetContent or read by Reload
 * and answers Get(section, key, default) from it. The Lookup table feeds each content to a fresh
 * reader and checks the value found or the default. The other tests check a UTF-16LE file,
 * skipping byte order marks (a setting that outlives the snapshot), trimming of the default,
 * unquoting before integer reading, and Reload, whose snapshot stands until the next reload and is
 * dropped when a reload fails.
 */
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/IniInteger.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;

// One lookup row: the content is the whole snapshot, and because every case passes "d" as the
// default and no value in the table is "d", an expected "d" means the key was not found.
struct GetCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::string expected;  // the default passed is always "d"
};

TEST(ProfileFileTest, Lookup) {
  // 2047 bytes is the longest value Get returns whole; the P29 row shows a 3000-byte value cut to
  // this same string.
  const std::string x2047(2047, 'x');
  // The UTF-16BE row uses the "s" suffix so its embedded zero bytes stay in the std::string
  // instead of ending it at the first one.
  const GetCase cases[] = {
      {"P1 CRLF", "[File]\r\nIN=a.txt\r\n", "File", "IN", "a.txt"},
      {"P2 LF", "[File]\nIN=a\n", "File", "IN", "a"},
      {"P3 CR", "[File]\rIN=a\r", "File", "IN", "a"},
      {"P4 mixed, no final line end", "\r\n\n[File]\r\r\nIN=a", "File", "IN", "a"},
      {"P5 blanks around header", "  [File]  \r\nIN=a\r\n", "File", "IN", "a"},
      {"P6 blanks inside brackets", "[ File\t]\r\nIN=a\r\n", "File", "IN", "a"},
      {"P7 text after header", "[File] junk\r\nIN=a\r\n", "File", "IN", "a"},
      {"P8 key after header is lost", "[File]IN=a\r\n", "File", "IN", "d"},
      {"P9 header without bracket", "[File\r\nIN=a\r\n", "File", "IN", "a"},
      {"P10 first bracket ends name", "[Fi]le]\r\nIN=a\r\n", "Fi", "IN", "a"},
      {"P10 not the last bracket", "[Fi]le]\r\nIN=a\r\n", "Fi]le", "IN", "d"},
      {"P11 case of names", "[FILE]\r\nin=a\r\n", "File", "IN", "a"},
      {"P12 first key wins", "[File]\r\nIN=a\r\nIN=b\r\n", "File", "IN", "a"},
      {"P13 duplicate section invisible", "[File]\r\nIN=a\r\n[File]\r\nOUT=b\r\n", "File", "OUT",
       "d"},
      {"P13 first section read", "[File]\r\nIN=a\r\n[File]\r\nOUT=b\r\n", "File", "IN", "a"},
      {"P14 key before any section", "IN=a\r\n[File]\r\n", "File", "IN", "d"},
      {"P15 blanks around key and value", "[File]\r\n  IN \t=  a b \v\r\n", "File", "IN", "a b"},
      {"P16 first equals splits", "[File]\r\nIN=a=b\r\n", "File", "IN", "a=b"},
      {"P17 empty value", "[File]\r\nIN=\r\n", "File", "IN", ""},
      {"P18 no equals", "[File]\r\nIN\r\n", "File", "IN", "d"},
      {"P19 comment after blanks", "[File]\r\n\t;IN=a\r\n", "File", "IN", "d"},
      {"P20 semicolon inside value", "[File]\r\nIN=a ;note\r\n", "File", "IN", "a ;note"},
      {"P21 hash is part of key", "[File]\r\n#IN=a\r\n", "File", "IN", "d"},
      {"P21 hash key found", "[File]\r\n#IN=a\r\n", "File", "#IN", "a"},
      {"P22 quotes keep inner blanks", "[File]\r\nIN=  \"  a  \"  \r\n", "File", "IN", "  a  "},
      {"P23 single quotes", "[File]\r\nIN='a'\r\n", "File", "IN", "a"},
      {"P24 mismatched quotes", "[File]\r\nIN=\"a'\r\n", "File", "IN", "\"a'"},
      {"P25 lone quote", "[File]\r\nIN=\"a\r\n", "File", "IN", "\"a"},
      {"P26 doubled quotes lose one pair", "[File]\r\nIN=\"\"a\"\"\r\n", "File", "IN", "\"a\""},
      {"P27 one quote", "[File]\r\nIN=\"\r\n", "File", "IN", "\""},
      {"P27 empty quotes", "[File]\r\nIN=\"\"\r\n", "File", "IN", ""},
      {"P28 2047 bytes whole", "[File]\r\nIN=" + x2047, "File", "IN", x2047},
      {"P29 longer value cut", "[File]\r\nIN=" + std::string(3000, 'x'), "File", "IN", x2047},
      {"P30 UTF-8 BOM hides first header", "\xEF\xBB\xBF[File]\r\nIN=a\r\n", "File", "IN", "d"},
      {"P31 UTF-8 BOM on its own line", "\xEF\xBB\xBF\r\n[File]\r\nIN=a\r\n", "File", "IN", "a"},
      {"P34 trail byte 0x5C kept", "[File]\r\nIN=C:\\\x83\x5C\\a.txt\r\n", "File", "IN",
       "C:\\\x83\x5C\\a.txt"},
      {"trail byte 0x5D is no bracket", "[\x83\x5D]\r\nIN=a\r\n", "\x83\x5D", "IN", "a"},
      {"trail byte not case-folded", "[File]\r\n\x83\x61=a\r\n", "File", "\x83\x41", "d"},
      {"missing section", "[Format]\r\nIN=a\r\n", "File", "IN", "d"},
      {"UTF-16BE not understood", "\xFE\xFF\0[\0F\0i\0l\0e\0]\0\r\0\n\0I\0N\0=\0a"s, "File", "IN",
       "d"},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reader per case, so no snapshot or byte order mark setting carries from one row to
    // the next.
    ProfileFile p;
    p.SetContent(c.content);
    EXPECT_EQ(p.Get(c.section, c.key, "d"), c.expected);
  }
}

// Each ASCII byte is followed by a zero byte after an FF FE mark, and Get still returns the narrow
// "a"; the UTF-16BE row in Lookup shows that the other byte order only yields the default.
TEST(ProfileFileTest, Utf16LeFileIsReadAsUnicode) {
  std::string content = "\xFF\xFE";
  for (char c : std::string("[File]\r\nIN=a\r\n")) {
    content += c;
    content += '\0';
  }
  ProfileFile p;
  p.SetContent(content);
  EXPECT_EQ(p.Get("File", "IN", "d"), "a");
}

// Told to, the reader skips a byte order mark, in the snapshot at hand and in the next
// ones; told otherwise again, the mark hides the first header once more.
TEST(ProfileFileTest, SkipsAByteOrderMarkWhenTold) {
  ProfileFile p;
  p.SetContent("\xEF\xBB\xBF[Format]\r\nCHARSET=UTF-8\r\n");
  // With no marks to skip, the mark glued to "[Format]" keeps that line from reading as a header,
  // so the default comes back.
  EXPECT_EQ(p.Get("Format", "CHARSET", "d"), "d");
  p.SkipByteOrderMarks({"\xFE\xFF", "\xEF\xBB\xBF"});  // whichever the content begins with
  // Changing the setting takes effect on the snapshot already held, without another SetContent.
  EXPECT_EQ(p.Get("Format", "CHARSET", "d"), "UTF-8");
  // The skip setting survives a new snapshot: the mark before "[File]" is skipped again.
  p.SetContent("\xEF\xBB\xBF[File]\r\nIN=\xE5\x85\xA5.txt\r\n");
  EXPECT_EQ(p.Get("File", "IN", "d"), "\xE5\x85\xA5.txt");
  // A mark anywhere but at the start of the content is ordinary value text.
  p.SetContent(
      "[File]\r\nIN=\xEF\xBB\xBF"
      "a\r\n");  // only at the very start
  EXPECT_EQ(p.Get("File", "IN", "d"),
            "\xEF\xBB\xBF"
            "a");
  p.SetContent("\xEF\xBB\xBF[File]\r\nIN=a\r\n");
  // An empty list turns skipping off, again for the snapshot already held.
  p.SkipByteOrderMarks({});
  EXPECT_EQ(p.Get("File", "IN", "d"), "d");
}

TEST(ProfileFileTest, DefaultLosesTrailingSpacesOnly) {
  ProfileFile p;
  // With no content at all, Get returns the default with trailing blanks removed; the second call
  // shows that tabs are dropped too, but only at the end.
  EXPECT_EQ(p.Get("File", "IN", "FALSE  "), "FALSE");
  EXPECT_EQ(p.Get("File", "IN", "\tA \t "), "\tA \t");
}

TEST(ProfileFileTest, IntegerRuleAppliesToTheUnquotedValue) {
  ProfileFile p;
  p.SetContent("[File]\r\nINBUF= \"0x10\" \r\n");
  // Get strips the blanks and quotes first, so the integer reader sees 0x10 and reads it as
  // hexadecimal, giving 16.
  EXPECT_EQ(IniIntegerOr(p.Get("File", "INBUF", ""), 4), 16);
}

TEST(ProfileFileTest, ReloadTakesAFreshSnapshot) {
  TempDir dir;
  const std::string file = dir / "x.ini";
  ProfileFile p;
  // A missing file makes Reload return false and leaves no section to find, so the trimmed default
  // comes back.
  EXPECT_FALSE(p.Reload(FileSystem::Default(Charset::Cp932()), file));  // P33: no file
  EXPECT_EQ(p.Get("File", "IN", "FALSE  "), "FALSE");

  WriteBytes(file, "[File]\r\nIN=a\r\n");
  ASSERT_TRUE(p.Reload(FileSystem::Default(Charset::Cp932()), file));
  EXPECT_EQ(p.Get("File", "IN", "d"), "a");

  WriteBytes(file, "[File]\r\nIN=b\r\n");
  // The file changed on disk, but Get still answers from the snapshot taken at the last successful
  // Reload.
  EXPECT_EQ(p.Get("File", "IN", "d"), "a");  // the snapshot, until the next reload
  ASSERT_TRUE(p.Reload(FileSystem::Default(Charset::Cp932()), file));
  EXPECT_EQ(p.Get("File", "IN", "d"), "b");

  std::remove(file.c_str());
  // After the file is removed, the failed Reload also drops the earlier snapshot, so the default
  // comes back rather than "b".
  EXPECT_FALSE(p.Reload(FileSystem::Default(Charset::Cp932()), file));
  EXPECT_EQ(p.Get("File", "IN", "d"), "d");

  // Reload reports false for a path that names a folder.
  EXPECT_FALSE(
      p.Reload(FileSystem::Default(Charset::Cp932()), dir.Path()));  // a folder cannot be read
}

}  // namespace
