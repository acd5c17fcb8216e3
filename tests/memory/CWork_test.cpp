#include "memory/CWork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Text(const CWork& work) { return std::string(work.Block, work.Used); }

TEST(CWorkTest, Assign) {
  struct Row {
    const char* name;
    const char* bytes;
    std::size_t length;
    bool ok;
    std::string text;  // content afterwards
  } rows[] = {
      {"one byte shorter than the block", "abcdefg", 7, true, "abcdefg"},
      {"exactly the block size fails", "abcdefgh", 8, false, "xy"},
      {"longer fails", "abcdefghi", 9, false, "xy"},
      {"empty", "", 0, true, ""},
      {"empty without bytes", nullptr, 0, true, ""},
      {"bytes missing", nullptr, 3, false, "xy"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CWork work(8);
    ASSERT_TRUE(work.Assign("xy", 2));
    EXPECT_EQ(work.Assign(row.bytes, row.length), row.ok);
    EXPECT_EQ(Text(work), row.text);
  }
}

TEST(CWorkTest, Splice) {
  struct Row {
    const char* name;
    std::uint32_t position;
    std::uint32_t old_length;
    const char* bytes;
    std::uint32_t new_length;
    bool ok;
    std::string text;  // content afterwards; "abcdef" when refused
  } rows[] = {
      {"longer", 1, 2, "XYZ", 3, true, "aXYZdef"},
      {"shorter", 1, 3, "X", 1, true, "aXef"},
      {"same length", 2, 2, "XY", 2, true, "abXYef"},
      {"delete", 0, 2, nullptr, 0, true, "cdef"},
      {"delete everything", 0, 6, "", 0, true, ""},
      {"insert at the end", 6, 0, "X", 1, true, "abcdefX"},
      {"3 by 5 reaching the block size", 0, 3, "VWXYZ", 5, false, "abcdef"},
      {"3 by 4, one byte stays free", 0, 3, "WXYZ", 4, true, "WXYZdef"},
      {"new length past 4 GiB", 0, 0, "X", 0xFFFFFFFFu, false, "abcdef"},
      {"old span past Used", 4, 3, "X", 1, false, "abcdef"},
      {"position past Used", 7, 0, "X", 1, false, "abcdef"},
      {"old length past 4 GiB", 1, 0xFFFFFFFFu, "X", 1, false, "abcdef"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CWork work(8);
    ASSERT_TRUE(work.Assign("abcdef", 6));
    EXPECT_EQ(work.Splice(row.position, row.old_length, row.bytes, row.new_length), row.ok);
    EXPECT_EQ(Text(work), row.text);
  }
}

// The growth dialogue of the engine: a refused splice goes through after Reallocate.
TEST(CWorkTest, SpliceAfterReallocate) {
  CWork work(8);
  ASSERT_TRUE(work.Assign("abcdef", 6));
  ASSERT_FALSE(work.Splice(3, 1, "XYZ", 3));
  ASSERT_TRUE(work.Reallocate(16));
  EXPECT_EQ(work.BlockSize, 16u);
  ASSERT_TRUE(work.Splice(3, 1, "XYZ", 3));
  EXPECT_EQ(Text(work), "abcXYZef");
}

TEST(CWorkTest, EmptyBlockTakesNothing) {
  CWork work(0);
  EXPECT_EQ(work.BlockSize, 0u);
  EXPECT_FALSE(work.Assign("", 0)) << "no byte would stay free";
  EXPECT_FALSE(work.Splice(0, 0, nullptr, 0));
}

}  // namespace
