/*
 * Tests CWIndexBase, which appends fixed-size records end to end in one growable block and counts
 * them. OffsetOf gives a record's distance from the block start, which stays valid when the block
 * moves.
 */
#include "memory/CWIndexBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct Rec {
  std::uint32_t a;
  std::uint32_t b;
};

TEST(CWIndexBaseTest, RecordsLieBackToBack) {
  // Room for three records, so the fourth and fifth adds grow the block; offsets must still be
  // multiples of the record size.
  CWIndexBase index(3 * sizeof(Rec));
  for (std::uint32_t i = 0; i < 5; ++i) {
    const Rec r{i, 10 * i};
    void* stored = index.AddRecord(&r, sizeof r);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(index.OffsetOf(stored), i * sizeof(Rec));
    EXPECT_EQ(index.RecordCount, i + 1);
  }
  EXPECT_EQ(index.Used, 5 * sizeof(Rec));
  for (std::uint32_t i = 0; i < 5; ++i) {
    Rec r;
    std::memcpy(&r, index.Block + i * sizeof(Rec), sizeof r);
    EXPECT_EQ(r.a, i);
    EXPECT_EQ(r.b, 10 * i);
  }
}

TEST(CWIndexBaseTest, AddRecordRefusals) {
  const Rec r{1, 2};
  CWIndexBase index(sizeof(Rec));
  // A null source or a zero length is refused with RecordCount and Used left unchanged.
  EXPECT_EQ(index.AddRecord(nullptr, sizeof r), nullptr);
  EXPECT_EQ(index.AddRecord(&r, 0), nullptr);
  EXPECT_EQ(index.RecordCount, 0u);
  EXPECT_EQ(index.Used, 0u);

  CWIndexBase no_block(std::uint64_t{1} << 32);
  EXPECT_EQ(no_block.Block, nullptr);
  EXPECT_EQ(no_block.AddRecord(&r, sizeof r), nullptr);
  EXPECT_EQ(no_block.RecordCount, 0u);
}

// Copying a record of the index itself while the block has to move.
TEST(CWIndexBaseTest, AddRecordFromInsideTheIndexSurvivesGrowth) {
  CWIndexBase index(sizeof(Rec));
  const Rec r{7, 8};
  void* first = index.AddRecord(&r, sizeof r);
  ASSERT_NE(first, nullptr);
  // The source points into the block itself, so the bytes must still be read correctly after
  // growth relocates it; the copy must hold 7 and 8.
  ASSERT_NE(index.AddRecord(first, sizeof r), nullptr);
  Rec copy;
  std::memcpy(&copy, index.Block + sizeof(Rec), sizeof copy);
  EXPECT_EQ(copy.a, 7u);
  EXPECT_EQ(copy.b, 8u);
}

}  // namespace
