/*
 * Tests CWork, a buffer whose content is replaced whole by Assign. Assign accepts only lengths
 * strictly below BlockSize and, on refusal, keeps the previous content. The caller then grows it
 * with Reallocate and retries.
 */
#include "memory/CWork.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The current content is the first Used bytes of Block.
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
    // Each row starts from the content "xy", so a refused Assign must leave "xy". A null pointer
    // is accepted only with length 0.
    EXPECT_EQ(work.Assign(row.bytes, row.length), row.ok);
    EXPECT_EQ(Text(work), row.text);
  }
}

// The growth dialogue of the engine: a line refused for its length fits after Reallocate,
// which keeps the content.
TEST(CWorkTest, AssignAfterReallocate) {
  CWork work(8);
  ASSERT_TRUE(work.Assign("abcdef", 6));
  ASSERT_FALSE(work.Assign("abcXYZef", 8));
  EXPECT_EQ(Text(work), "abcdef");
  ASSERT_TRUE(work.Reallocate(16));
  EXPECT_EQ(work.BlockSize, 16u);
  EXPECT_EQ(Text(work), "abcdef");
  ASSERT_TRUE(work.Assign("abcXYZef", 8));
  EXPECT_EQ(Text(work), "abcXYZef");
}

TEST(CWorkTest, EmptyBlockTakesNothing) {
  CWork work(0);
  EXPECT_EQ(work.BlockSize, 0u);
  // With BlockSize 0 even an empty text is refused, since length must be below BlockSize.
  EXPECT_FALSE(work.Assign("", 0)) << "no byte would stay free";
}

}  // namespace
