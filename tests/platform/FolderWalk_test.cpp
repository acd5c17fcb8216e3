/*
 * Checks folderwalk::Walk on a real temporary folder. Walked runs one walk and turns the found
 * files into a single string of names, relative to the top folder and each ended by ';', so every
 * expectation reads as an ordered list.
 */
#include "platform/FolderWalk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

std::string Walked(const std::string& folder, const folderwalk::Filter& filter) {
  std::vector<std::string> files;
  std::string failed;
  int why = 0;
  EXPECT_TRUE(folderwalk::Walk(folder, filter, &files, &failed, &why)) << failed;
  std::string text;
  // Each found name starts with the folder passed in, so cutting folder.size() bytes leaves
  // "/a.txt"; an empty walk gives "".
  for (const std::string& f : files) text += f.substr(folder.size()) + ";";
  return text;
}

// The files a user means by "the files below this folder": in name order, no hidden names,
// no symlinks (a link back to a parent cannot make the walk go round), nothing special.
TEST(FolderWalkTest, RegularFilesInNameOrder) {
  TempDir dir;
  const std::string top = dir / "top";
  WriteBytes(top + "/b.txt", "");
  WriteBytes(top + "/a.txt", "");
  WriteBytes(top + "/sub/c.md", "");
  WriteBytes(top + "/sub/deeper/d.txt", "");
  WriteBytes(top + "/.hidden.txt", "");
  WriteBytes(top + "/.git/e.txt", "");
  ASSERT_EQ(0, symlink("..", (top + "/sub/loop").c_str()));
  ASSERT_EQ(0, symlink("a.txt", (top + "/link.txt").c_str()));
  ASSERT_EQ(0, mkfifo((top + "/fifo").c_str(), 0600));

  EXPECT_EQ("/a.txt;/b.txt;/sub/c.md;/sub/deeper/d.txt;", Walked(top, {}));
  // The filter's first list keeps only matching files and the second drops matches, folders too
  // ("deeper" takes d.txt with it); a name in both lists is dropped.
  EXPECT_EQ("/a.txt;/b.txt;/sub/deeper/d.txt;", Walked(top, {{"*.txt"}, {}}));
  EXPECT_EQ("/b.txt;/sub/c.md;", Walked(top, {{}, {"a.*", "deeper"}}));
  EXPECT_EQ("/sub/c.md;", Walked(top, {{"*.md", "*.txt"}, {"*.txt"}}));
}

TEST(FolderWalkTest, AnUnreadableFolderIsNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  TempDir dir;
  WriteBytes(dir / "top/locked/a.txt", "");
  ASSERT_EQ(0, chmod((dir / "top/locked").c_str(), 0));
  std::vector<std::string> files;
  std::string failed;
  int why = 0;
  EXPECT_FALSE(folderwalk::Walk(dir / "top", {}, &files, &failed, &why));
  EXPECT_EQ(dir / "top/locked", failed);
  EXPECT_NE(0, why);
  chmod((dir / "top/locked").c_str(), 0700);
}

}  // namespace
