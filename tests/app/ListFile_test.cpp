// The list file layout shared by the batch list and the dialog: which names a section
// gives each reader, the [Out] values, and the bytes a save writes.
#include "app/ListFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

ListFile Opened(const TempDir& dir, const std::string& text) {
  WriteBytes(dir / "l.lst", text);
  ListFile file(FileSystem::Default(Charset::Cp932()), Charset::Cp932());
  EXPECT_TRUE(file.Open(dir / "l.lst"));
  return file;
}

// One section, read by both readers. The dialog's list holds every name and refuses a COUNT
// above its limit (3 here); a run keeps only the first of the empty names, since it stops at
// that one anyway, which keeps a huge COUNT cheap.
TEST(ListFileTest, NamesInIndexOrder) {
  struct Row {
    const char* name;
    std::string section;
    bool fitsTheList;
    Names listNames;
    Names runNames;
  };
  const Row rows[] = {
      {"in order, whatever the line order",
       "COUNT=2\r\nI_1=/b\r\nI_0=/a\r\n",
       true,
       {"/a", "/b"},
       {"/a", "/b"}},
      {"missing last key", "COUNT=2\r\nI_0=/a\r\n", true, {"/a", ""}, {"/a", ""}},
      {"missing middle key",
       "COUNT=3\r\nI_0=/a\r\nI_2=/c\r\n",
       true,
       {"/a", "", "/c"},
       {"/a", "", "/c"}},
      {"present empty value",
       "COUNT=3\r\nI_0=/a\r\nI_1=\r\nI_2=/c\r\n",
       true,
       {"/a", "", "/c"},
       {"/a", "", "/c"}},
      {"two empty names", "COUNT=3\r\nI_1=/b\r\n", true, {"", "/b", ""}, {"", "/b"}},
      {"keys beyond COUNT are ignored", "COUNT=1\r\nI_0=/a\r\nI_1=/b\r\n", true, {"/a"}, {"/a"}},
      {"first of two keys wins, letter case ignored",
       "COUNT=1\r\ni_0=/a\r\nI_0=/b\r\n",
       true,
       {"/a"},
       {"/a"}},
      {"values verbatim", "COUNT=1\r\nI_0= /a b \r\n", true, {" /a b "}, {" /a b "}},
      {"hexadecimal COUNT", "COUNT=0x2\r\nI_0=/a\r\nI_1=/b\r\n", true, {"/a", "/b"}, {"/a", "/b"}},
      {"COUNT not a number", "COUNT=two\r\nI_0=/a\r\n", true, {}, {}},
      {"negative COUNT", "COUNT=-1\r\nI_0=/a\r\n", true, {}, {}},
      {"keys not written as the index",
       "COUNT=2\r\nI_00=/a\r\nI_+1=/b\r\nI_-0=/c\r\nI_1 =/d\r\nD_0=/e\r\n",
       true,
       {"", ""},
       {""}},
      {"COUNT above the list's limit", "COUNT=4\r\nI_0=/a\r\n", false, {}, {"/a", ""}},
      {"huge COUNT without keys", "COUNT=2000000000\r\n", false, {}, {""}},
      {"huge COUNT keeps the names after the first empty one",
       "COUNT=2147483647\r\nI_0=/a\r\nI_5=/f\r\nI_2147483646=/z\r\n",
       false,
       {},
       {"/a", "", "/f", "/z"}},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ListFile file = Opened(dir, "[In]\r\n" + row.section + "[Dict]\r\nCOUNT=1\r\nD_0=/d\r\n");
    Names names = {"stale"};
    EXPECT_EQ(row.fitsTheList, file.ReadNames(ListFile::Names::kInputs, 3, &names));
    EXPECT_EQ(row.listNames, names);
    EXPECT_TRUE(file.ReadNamesForRun(ListFile::Names::kInputs, &names));
    EXPECT_EQ(row.runNames, names);
    EXPECT_TRUE(file.ReadNamesForRun(ListFile::Names::kDictionaries, &names));
    EXPECT_EQ(Names{"/d"}, names);
  }
}

TEST(ListFileTest, OutputValues) {
  struct Row {
    const char* name;
    std::string section;
    ListFile::Output expected;
  };
  const Row rows[] = {
      {"no [Out]", "", {}},
      {"every key",
       "[Out]\r\nFOLDER= /o \r\nPREFIX=p\r\nSUFFIX=s\r\nREORG=1\r\nIN_OUT=1\r\n"
       "NOBACKUP=1\r\n",
       {" /o ", "p", "s", true, true, true}},
      {"switches are numbers: YES is off, 2 and 0x1 are on",
       "[out]\r\nreorg=YES\r\nin_out=2\r\nnobackup=0x1\r\n",
       {"", "", "", false, true, true}},
      {"blanks around = make another key", "[Out]\r\nFOLDER = /o\r\nIN_OUT =1\r\n", {}},
  };
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ListFile::Output output;
    output.Folder = "stale";
    output.Reorg = true;
    ASSERT_TRUE(Opened(dir, row.section).ReadOutput(&output));
    EXPECT_EQ(row.expected.Folder, output.Folder);
    EXPECT_EQ(row.expected.Prefix, output.Prefix);
    EXPECT_EQ(row.expected.Suffix, output.Suffix);
    EXPECT_EQ(row.expected.Reorg, output.Reorg);
    EXPECT_EQ(row.expected.InOut, output.InOut);
    EXPECT_EQ(row.expected.NoBackup, output.NoBackup);
  }
}

// Each write updates the file, so a save that stops after a section leaves the sections
// before it; a cleared file keeps nothing of what it held.
TEST(ListFileTest, WritingSectionBySection) {
  TempDir dir;
  ListFile file = Opened(dir, "[In]\r\nCOUNT=3\r\nI_0=old\r\nI_1=old\r\nI_2=old\r\n[X]\r\nY=1\r\n");
  file.Clear();
  ASSERT_TRUE(file.WriteNames(ListFile::Names::kInputs, {"/a", "/\x95\x5C"}));
  EXPECT_EQ("[In]\r\nCOUNT=2\r\nI_0=/a\r\nI_1=/\x95\x5C\r\n\r\n", ReadBytes(dir / "l.lst"));
  ASSERT_TRUE(file.WriteNames(ListFile::Names::kDictionaries, {}));
  ASSERT_TRUE(file.WriteOutput({"/o", "", "_x", true, false, false}));
  EXPECT_EQ(
      "[In]\r\nCOUNT=2\r\nI_0=/a\r\nI_1=/\x95\x5C\r\n\r\n"
      "[Dict]\r\nCOUNT=0\r\n\r\n"
      "[Out]\r\nFOLDER=/o\r\nPREFIX=\r\nSUFFIX=_x\r\nREORG=1\r\nIN_OUT=0\r\nNOBACKUP=0\r\n\r\n",
      ReadBytes(dir / "l.lst"));

  ListFile nowhere(FileSystem::Default(Charset::Cp932()), Charset::Cp932());
  ASSERT_TRUE(nowhere.Open(dir / "no-such-folder/x.lst"));
  EXPECT_FALSE(nowhere.WriteNames(ListFile::Names::kInputs, {"/a"}));
}

}  // namespace
