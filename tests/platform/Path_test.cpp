#include "platform/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/Charset.h"
#include "support/TempDir.h"

namespace {

// Runs the test body with the current folder set to a fresh temporary folder.
class CurrentFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char* old = getcwd(nullptr, 0);
    old_ = old;
    free(old);
    ASSERT_EQ(0, chdir(dir_.Path().c_str()));
    char* now = getcwd(nullptr, 0);
    cwd_ = now;  // the real name of the folder (the temporary root may be a link)
    free(now);
  }
  void TearDown() override { ASSERT_EQ(0, chdir(old_.c_str())); }

  TempDir dir_;
  std::string old_;
  std::string cwd_;
};

using PathFullPathTest = CurrentFolderTest;

TEST_F(PathFullPathTest, FoldsDotsLexicallyAgainstTheCurrentFolder) {
  struct Row {
    const char* name;
    std::string input;
    std::string expected;  // "@" stands for the current folder
  };
  const Row rows[] = {
      {"empty stays empty", "", ""},
      {"relative name", "a.txt", "@/a.txt"},
      {"dot segments", "./x/./y.txt", "@/x/y.txt"},
      {"parent segments", "x/../y.txt", "@/y.txt"},
      {"current folder itself", ".", "@"},
      {"absolute name untouched", "/usr/lib/x", "/usr/lib/x"},
      {"double delimiters", "/usr//lib///x", "/usr/lib/x"},
      {"parent above the root stays at the root", "/../../a", "/a"},
      {"root", "/", "/"},
      {"only parents of the root", "/a/..", "/"},
      {"trailing delimiter kept", "/usr/lib/", "/usr/lib/"},
      {"folded to a folder with trailing delimiter", "/usr/lib/../", "/usr/"},
      {"trailing dot drops the delimiter", "/usr/lib/.", "/usr/lib"},
      // The trail byte 0x5C of a double-byte character is no delimiter here.
      {"double-byte name", "\x95\x5C/b", "@/\x95\x5C/b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string expected = row.expected;
    if (!expected.empty() && expected[0] == '@') expected = cwd_ + expected.substr(1);
    EXPECT_EQ(expected, path::FullPath(row.input, Charset::Cp932()));
  }
}

TEST_F(PathFullPathTest, DoesNotResolveSymlinks) {
  ASSERT_EQ(0, mkdir("real", 0777));
  ASSERT_EQ(0, mkdir("real/sub", 0777));
  ASSERT_EQ(0, symlink("real/sub", "link"));
  // The system would land in real/; the lexical fold stays beside the link.
  EXPECT_EQ(cwd_ + "/x", path::FullPath("link/../x", Charset::Cp932()));
}

TEST(PathTest, NameParts) {
  struct Row {
    const char* name;
    std::string input;
    std::string folder;
    std::string file;
    std::string ext;
    std::string bak;  // ChangeExtension(input, ".bak")
  };
  const Row rows[] = {
      {"plain", "/d/in.txt", "/d/", "in.txt", ".txt", "/d/in.bak"},
      {"no folder", "in.txt", "", "in.txt", ".txt", "in.bak"},
      {"no extension", "/d/in", "/d/", "in", "", "/d/in.bak"},
      {"dot only in the folder", "/d.x/in", "/d.x/", "in", "", "/d.x/in.bak"},
      {"last dot counts", "/d/a.b.c", "/d/", "a.b.c", ".c", "/d/a.b.bak"},
      {"folder name", "/d/e/", "/d/e/", "", "", "/d/e/.bak"},
      {"empty", "", "", "", "", ".bak"},
      {"hidden file", "/d/.cfg", "/d/", ".cfg", ".cfg", "/d/.bak"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.folder, path::FolderPart(row.input));
    EXPECT_EQ(row.file, path::FileNamePart(row.input));
    EXPECT_EQ(row.ext, path::Extension(row.input));
    EXPECT_EQ(row.bak, path::ChangeExtension(row.input, ".bak"));
  }
}

TEST(PathTest, TrailingDelimiter) {
  EXPECT_EQ("", path::WithTrailingDelimiter(""));
  EXPECT_EQ("/a/", path::WithTrailingDelimiter("/a"));
  EXPECT_EQ("/a/", path::WithTrailingDelimiter("/a/"));
  EXPECT_EQ("/", path::WithTrailingDelimiter("/"));
}

// Letters fold only where they are characters of the text's set.
TEST(PathTest, CaseFoldingLeavesTrailBytesAlone) {
  struct Row {
    const char* name;
    const Charset& charset;
    std::string input;
    std::string upper;
    std::string lower;
  };
  const Row rows[] = {
      {"ascii", Charset::Cp932(), "aBc.Txt", "ABC.TXT", "abc.txt"},
      // 0x83 0x41 and 0x83 0x61 are katakana whose trail bytes are 'A' and 'a'.
      {"trail bytes that look like letters", Charset::Cp932(), "\x83\x41x\x83\x61",
       "\x83\x41X\x83\x61", "\x83\x41x\x83\x61"},
      {"lead byte at the end stands alone", Charset::Cp932(), "a\x83", "A\x83", "a\x83"},
      {"half-width katakana are single bytes", Charset::Cp932(), "\xB1z", "\xB1Z", "\xB1z"},
      // あ (E3 81 82): a CP932 reading would pair 0x82 with the letter after it.
      {"UTF-8: the letter after a character folds", Charset::Utf8(),
       "\xE3\x81\x82"
       "a.ini",
       "\xE3\x81\x82"
       "A.INI",
       "\xE3\x81\x82"
       "a.ini"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.upper, path::UpperAscii(row.input, row.charset));
    EXPECT_EQ(row.lower, path::LowerAscii(row.input, row.charset));
  }
}

// Comparing with an ASCII word needs no character set: only ASCII text can equal one.
TEST(PathTest, AsciiWordsInAnyLetterCase) {
  EXPECT_TRUE(path::IsAsciiWord("yes", "YES"));
  EXPECT_TRUE(path::IsAsciiWord(".Bak", ".BAK"));
  EXPECT_TRUE(path::IsAsciiWord("", ""));
  EXPECT_FALSE(path::IsAsciiWord("yes ", "YES"));
  EXPECT_FALSE(path::IsAsciiWord("ye", "YES"));
  EXPECT_FALSE(path::IsAsciiWord("no", "YES"));
}

}  // namespace
