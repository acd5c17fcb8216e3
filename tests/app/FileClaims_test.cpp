// Which names are one file, and which claims on one file clash.
#include "app/FileClaims.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace {

using Use = FileClaims::Use;

// Each row names one file twice; FileKey must give equal keys only when both names reach the same
// file. Symlinks, hard links, "." and ".." and linked folders all match. A name that does not
// exist yet matches through its resolved folder. Names that differ only in case stay apart.
TEST(FileClaimsTest, NamesOfOneFile) {
  TempDir dir;
  WriteBytes(dir / "real/a.txt", "a");
  WriteBytes(dir / "real/b.txt", "b");
  // The folder link, the file link and the hard link that the rows rely on; ASSERT stops the test
  // if any cannot be made, since every later row would then mislead.
  ASSERT_EQ(0, symlink((dir / "real").c_str(), (dir / "linked").c_str()));
  ASSERT_EQ(0, symlink((dir / "real/a.txt").c_str(), (dir / "real/l.txt").c_str()));
  ASSERT_EQ(0, link((dir / "real/a.txt").c_str(), (dir / "real/h.txt").c_str()));
  struct Row {
    const char* name;
    std::string a, b;
    bool same;
  };
  const Row rows[] = {
      {"one text", "real/a.txt", "real/a.txt", true},
      {"folded text", "real/x/../a.txt", "real/./a.txt", true},
      {"symlink and target", "real/l.txt", "real/a.txt", true},
      {"hard links", "real/h.txt", "real/a.txt", true},
      {"through a linked folder", "linked/a.txt", "real/a.txt", true},
      {"not yet there, through a linked folder", "linked/new.txt", "real/new.txt", true},
      {"not yet there, in a missing folder", "gone/new.txt", "gone/new.txt", true},
      {"two files", "real/a.txt", "real/b.txt", false},
      {"names differ in case", "real/new.txt", "real/NEW.txt", false},
      {"a file and a name not there", "real/a.txt", "gone/a.txt", false},
  };
  FileClaims claims(FileSystem::Default(Charset::Cp932()));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // "x" never exists, yet "real/x/../a.txt" must still match "real/./a.txt".
    EXPECT_EQ(row.same, claims.FileKey(dir / row.a) == claims.FileKey(dir / row.b));
  }
}

// Each row gives two claims on one name. The first always finds the name free (kNone). The second
// returns the earlier use it clashes with, or kNone. Reads never clash with each other, and a pair
// may write over its own input. A write clashes with another pair's input, with a dictionary, or
// with an earlier write by no pair.
TEST(FileClaimsTest, ClaimsThatClash) {
  struct Row {
    const char* name;
    Use firstUse;
    std::size_t firstPair;
    Use secondUse;
    std::size_t secondPair;
    Use clash;
  };
  // kNoPair marks claims that belong to no pair, such as dictionaries and count lists.
  const std::size_t none = FileClaims::kNoPair;
  const Row rows[] = {
      {"read twice", Use::kInput, 0, Use::kDictionary, none, Use::kNone},
      {"an input read by two pairs", Use::kInput, 0, Use::kInput, 1, Use::kNone},
      {"a pair's own input and output", Use::kInput, 0, Use::kOutput, 0, Use::kNone},
      {"another pair's input", Use::kInput, 0, Use::kOutput, 1, Use::kInput},
      {"a dictionary written", Use::kDictionary, none, Use::kCountList, none, Use::kDictionary},
      {"written twice by no pair", Use::kCountList, none, Use::kCountList, none, Use::kCountList},
      {"read after written", Use::kOutput, 1, Use::kInput, 0, Use::kOutput},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh FileClaims for each row, so earlier rows' claims cannot cause a clash.
    FileClaims claims(FileSystem::Default(Charset::Cp932()));
    EXPECT_EQ(Use::kNone, claims.Claim("/nowhere/f.txt", row.firstUse, row.firstPair));
    EXPECT_EQ(row.clash, claims.Claim("/nowhere/f.txt", row.secondUse, row.secondPair));
  }
  FileClaims claims(FileSystem::Default(Charset::Cp932()));
  // An empty name is never recorded, so two different pairs both writing "" still report no clash.
  EXPECT_EQ(Use::kNone, claims.Claim("", Use::kOutput, 0));
  EXPECT_EQ(Use::kNone, claims.Claim("", Use::kOutput, 1)) << "an empty name claims nothing";
}

}  // namespace
