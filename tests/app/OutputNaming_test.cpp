/*
 * Tests OutputNaming, which turns input paths into output paths under a fixed output folder, with
 * an optional prefix and suffix and the reorg switch. The common folder is found first, either in
 * one call to FindCommonFolder or with StartCommonFolder and then AddToCommonFolder for each name.
 * MakeOutNames then builds the outputs; under reorg each output keeps its input's path below that
 * common folder. The static character checks walk the text in the given charset, so a byte inside
 * a double-byte character is never taken for a forbidden one.
 */
#include "app/OutputNaming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Charset.h"

namespace {

using Names = std::vector<std::string>;

// The name check refuses everything the folder check does, plus backslash, colon and slash. That
// is why a full path such as "/out/dir_1.txt" passes as a folder but fails as a name.
TEST(OutputNamingTest, CharacterChecksKeepTheirListsAndSkipTrailBytes) {
  struct Row {
    const char* name;
    std::string text;
    bool forbiddenInFolder;
    bool forbiddenInName;
    // Rows that leave this out are walked as CP932; only the UTF-8 row sets it.
    const Charset* charset = &Charset::Cp932();
  };
  const Row rows[] = {
      {"plain", "/out/dir_1.txt", false, true},
      {"plain name", "new_a_r.txt", false, false},
      {"comma", "a,b", true, true},
      {"semicolon", "a;b", true, true},
      {"asterisk", "a*", true, true},
      {"question mark", "a?", true, true},
      {"double quote", "a\"b", true, true},
      {"less than", "a<b", true, true},
      {"greater than", "a>b", true, true},
      {"bar", "a|b", true, true},
      {"backslash: folder only", "a\\b", false, true},
      {"colon: folder only", "a:b", false, true},
      {"slash: the delimiter, folder only", "a/b", false, true},
      // 0x83 0x5C and 0x83 0x7C are double-byte characters whose second byte has the
      // value of a backslash and of a bar.
      {"trail byte 0x5C", "\x83\x5C.txt", false, false},
      {"trail byte 0x7C", "\x83\x7C.txt", false, false},
      {"lead byte before a forbidden byte hides it", "\x81|", false, false},
      {"lone lead byte at the end", "a\x83", false, false},
      {"single-byte katakana is no lead byte", "\xB1|", true, true},
      {"empty", "", false, false},
      // あ in UTF-8: a CP932 walk would pair its last byte with the bar.
      {"UTF-8: a bar after a character", "\xE3\x81\x82|", true, true, &Charset::Utf8()},
      {"the same bytes walked as CP932", "\xE3\x81\x82|", false, false},
  };
  // The same text goes through both checks, so each row pins the difference between the two lists.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.forbiddenInFolder,
              OutputNaming::FolderHasForbiddenCharacter(row.text, *row.charset));
    EXPECT_EQ(row.forbiddenInName, OutputNaming::NameHasForbiddenCharacter(row.text, *row.charset));
  }
}

// Each further input cuts the common folder back to the whole folder names both share, compared
// with letter case. So "/x/dat/" and "/x/data/" meet at "/x/", not at their shared text "/x/dat".
// A ".." is folded away before the comparison. Reorg stays on in every row because an absolute
// common folder always exists, at worst "/".
TEST(OutputNamingTest, CommonFolderIsTheDeepestFolderHoldingEveryInput) {
  struct Row {
    const char* name;
    Names inputs;
    std::string common;
    bool reorg;
  };
  const Row rows[] = {
      {"one input", {"/x/data/a.txt"}, "/x/data/", true},
      {"same folder", {"/x/data/a.txt", "/x/data/b.txt"}, "/x/data/", true},
      {"deeper second", {"/x/data/a.txt", "/x/data/sub/b.txt"}, "/x/data/", true},
      {"shallower second", {"/x/data/sub/b.txt", "/x/data/a.txt"}, "/x/data/", true},
      {"siblings", {"/x/data/a.txt", "/x/old/a.txt"}, "/x/", true},
      {"siblings of equal length", {"/x/ab/f", "/x/cd/f"}, "/x/", true},
      {"a folder name that is a text prefix of another", {"/x/dat/f", "/x/data/f"}, "/x/", true},
      {"letter case counts", {"/x/Data/f", "/x/data/f"}, "/x/", true},
      {"nothing shared but the root", {"/a/b/f", "/c/d/f"}, "/", true},
      {"a file in the root", {"/x/data/a.txt", "/f"}, "/", true},
      {"shrinks step by step", {"/x/a/b/f", "/x/a/c/f", "/x/d/f"}, "/x/", true},
      {"dots folded before comparing",
       {"/x/data/../old/a.txt", "/x/old/sub/b.txt"},
       "/x/old/",
       true},
      {"the example", {"/x/data/a.txt", "/x/data/sub/b.txt", "/x/old/a.txt"}, "/x/", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The prefix and suffix are left empty because the common folder depends only on the inputs.
    OutputNaming naming("/out/", "", "", true, Charset::Cp932());
    naming.FindCommonFolder(row.inputs);
    EXPECT_EQ(row.common, naming.CommonFolder());
    EXPECT_EQ(row.reorg, naming.Reorg());
  }
}

// Names that stay relative (the process has no current folder) can share nothing.
TEST(OutputNamingTest, NoCommonFolderSwitchesReorgOffForTheRestOfTheRun) {
  // Walking the names: "a/x.txt" sets the common folder to "a/". Then "b/y.txt" shares nothing
  // with it, so reorg goes off. The last name is no longer compared, which leaves "a/" in place.
  OutputNaming naming("/out/", "", "", true, Charset::Cp932());
  naming.StartCommonFolder();
  naming.AddToCommonFolder("a/x.txt");
  naming.AddToCommonFolder("b/y.txt");
  EXPECT_FALSE(naming.Reorg());
  naming.AddToCommonFolder("a/z.txt");  // no longer fed
  EXPECT_FALSE(naming.Reorg());
  EXPECT_EQ("a/", naming.CommonFolder());
}

// Numbering checks each candidate against the names already handed out, ignoring letter case. With
// "a[1].txt", "a.txt", "a.txt", the first takes "a[1].txt" and the second takes "a.txt". The third
// then finds "a.txt" and "a[1].txt" taken and gets "a[2].txt". The counter goes before the last
// dot of the finished name, after the prefix and suffix are added.
TEST(OutputNamingTest, OutputNames) {
  struct Row {
    const char* name;
    Names inputs;
    std::string prefix;
    std::string suffix;
    bool reorg;
    bool named;  // false: a name is refused
    Names outputs;
  };
  // With reorg the common folder of these three is "/x/", so "/x/data/sub/b.txt" becomes
  // "/out/data/sub/" plus the decorated name. Without reorg all three land in "/out/", and the
  // second "a.txt" gets "[1]".
  const Names example = {"/x/data/a.txt", "/x/data/sub/b.txt", "/x/old/a.txt"};
  const Row rows[] = {
      {"the example without reorg",
       example,
       "new_",
       "_r",
       false,
       true,
       {"/out/new_a_r.txt", "/out/new_b_r.txt", "/out/new_a_r[1].txt"}},
      {"the example with reorg",
       example,
       "new_",
       "_r",
       true,
       true,
       {"/out/data/new_a_r.txt", "/out/data/sub/new_b_r.txt", "/out/old/new_a_r.txt"}},
      {"repetitions ignore letter case and count up",
       {"/p/A.TXT", "/q/a.txt", "/r/a.Txt"},
       "",
       "",
       false,
       true,
       {"/out/A.TXT", "/out/a[1].txt", "/out/a[2].Txt"}},
      {"a numbered name is never handed out twice",
       {"/p/a.txt", "/q/a.txt", "/r/a[1].txt"},
       "",
       "",
       false,
       true,
       {"/out/a.txt", "/out/a[1].txt", "/out/a[1][1].txt"}},
      {"a plain name taken by numbering numbers the next repetition on",
       {"/p/a[1].txt", "/q/a.txt", "/r/a.txt"},
       "",
       "",
       false,
       true,
       {"/out/a[1].txt", "/out/a.txt", "/out/a[2].txt"}},
      {"no extension",
       {"/p/README", "/q/README"},
       "",
       "_r",
       false,
       true,
       {"/out/README_r", "/out/README_r[1]"}},
      {"the repetition goes before the last dot of the whole name",
       {"/p/x", "/q/x"},
       "v1.",
       "",
       false,
       true,
       {"/out/v1.x", "/out/v1[1].x"}},
      {"only the last dot starts the extension",
       {"/p/a.tar.gz"},
       "",
       "_r",
       false,
       true,
       {"/out/a.tar_r.gz"}},
      {"a dot in a folder is no extension", {"/p.d/a"}, "", "_r", false, true, {"/out/a_r"}},
      {"relative names keep their own file name",
       {"sub/a.txt"},
       "",
       "",
       false,
       true,
       {"/out/a.txt"}},
      {"prefix with a comma", example, "a,", "", false, false, {}},
      {"suffix with a slash cannot leave the folder", example, "", "/../x", false, false, {}},
      {"suffix with a backslash", example, "", "\\", false, false, {}},
      {"stops at the first bad input name, keeping the earlier outputs",
       {"/p/a.txt", "/p/b;c.txt", "/p/d.txt"},
       "",
       "",
       false,
       false,
       {"/out/a.txt"}},
      {"trail byte 0x5C in a name",
       {"/p/\x83\x5C.txt"},
       "",
       "",
       false,
       true,
       {"/out/\x83\x5C.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // FindCommonFolder runs before MakeOutNames in every row. The output list starts out stale so
    // the checks show it is replaced, also when a name is refused partway through.
    OutputNaming naming("/out/", row.prefix, row.suffix, row.reorg, Charset::Cp932());
    naming.FindCommonFolder(row.inputs);
    Names outputs = {"stale"};
    EXPECT_EQ(row.named, naming.MakeOutNames(row.inputs, &outputs));
    EXPECT_EQ(row.outputs, outputs);
  }
}

// An empty entry (a list key that is missing) has the root as its folder, so under reorg
// the common folder becomes "/" and the other outputs recreate their full folders.
TEST(OutputNamingTest, EmptyInputUnderReorg) {
  OutputNaming naming("/out/", "", "", true, Charset::Cp932());
  const Names inputs = {"/x/data/a.txt", ""};
  naming.FindCommonFolder(inputs);
  EXPECT_EQ("/", naming.CommonFolder());
  Names outputs;
  EXPECT_TRUE(naming.MakeOutNames(inputs, &outputs));
  // The empty entry's output is the output folder alone, with no file name. Its root folder is
  // also what pulls the common folder up to "/".
  EXPECT_EQ((Names{"/out/x/data/a.txt", "/out/"}), outputs);
}

}  // namespace
