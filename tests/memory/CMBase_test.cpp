/*
 * Tests the block-growth rule and block resizing, checking the rule directly through
 * GrownBlockSize and on a real CBag through Add and Reallocate. When used plus n does not fit in
 * the block, the shortfall is compared with half the growth step. A shortfall under that half adds
 * the half to the old size. Otherwise the block grows to the need plus the half. Sizes that
 * overflow 32 bits are capped at 0xFFFFFFFF, and a need past that fails.
 */
#include "memory/CMBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "memory/CBag.h"

namespace {

// One case for GrownBlockSize: the current size, the bytes in use, the length to append and the
// step; expected is empty when the grown size cannot be held in 32 bits.
struct GrowthRow {
  const char* name;
  std::uint32_t block_size;
  std::uint32_t used;
  std::uint64_t n;
  std::uint32_t growth_step;
  std::optional<std::uint32_t> expected;
};

TEST(CMBaseTest, GrownBlockSize) {
  // Worked example from the second row: need 990 + 700 = 1690, shortfall 690 is at least 500 (half
  // of 1000), so 1690 + 500 = 2190.
  const GrowthRow rows[] = {
      {"lacks less than half: one step", 1000, 990, 20, 1000, 1500},
      {"lacks more than half: need plus half", 1000, 990, 700, 1000, 2190},
      {"lacks exactly half: need plus half", 1000, 990, 510, 1000, 2000},
      {"step 0 grows to exactly the need", 10, 10, 3, 0, 13},
      {"step 1 has half 0", 10, 10, 3, 1, 13},
      {"empty first block, step 0", 0, 0, 5, 0, 5},
      {"fits: size unchanged", 1000, 10, 20, 1000, 1000},
      {"step past 4 GiB is capped", 0xFFFFFF00u, 0xFFFFFF00u, 0x80, 1000, 0xFFFFFFFFu},
      {"need plus half past 4 GiB is capped", 16, 0, 0xFFFFFFF0u, 0x100, 0xFFFFFFFFu},
      {"need exactly 4 GiB - 1", 16, 1, 0xFFFFFFFEu, 0, 0xFFFFFFFFu},
      {"need past 4 GiB fails", 16, 1, 0xFFFFFFFFu, 1000, std::nullopt},
      {"64-bit append length fails", 16, 0, std::uint64_t{1} << 40, 1000, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CMBase::GrownBlockSize(row.block_size, row.used, row.n, row.growth_step),
              row.expected);
  }
}

// The growth rule on a real block: contents kept, new bytes zero, BlockSize as computed.
TEST(CMBaseTest, AppendGrowsByTheRule) {
  struct Row {
    const char* name;
    std::uint32_t step;
    std::uint32_t first;   // bytes appended first
    std::uint32_t second;  // bytes appended next
    std::uint32_t block_size;
  } rows[] = {
      {"fits without growth", 1000, 990, 10, 1000},
      {"small overflow: one half step", 1000, 990, 20, 1500},
      {"large overflow: need plus half", 1000, 990, 700, 2190},
      {"step 0: exactly what is needed", 0, 7, 5, 12},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The constructor's argument is both the growth step and the first block size, which the next
    // check confirms.
    CBag bag(row.step);
    ASSERT_NE(bag.Block, nullptr);
    EXPECT_EQ(bag.BlockSize, row.step);
    const std::string a(row.first, 'a');
    const std::string b(row.second, 'b');
    ASSERT_NE(bag.Add(a.data(), a.size()), nullptr);
    ASSERT_NE(bag.Add(b.data(), b.size()), nullptr);
    EXPECT_EQ(bag.BlockSize, row.block_size);
    EXPECT_EQ(bag.Used, row.first + row.second);
    EXPECT_EQ(std::string(bag.Block, bag.Used), a + b);
    // Bytes past Used, up to BlockSize, must read as zero after growth.
    EXPECT_EQ(std::string(bag.Block + bag.Used, bag.BlockSize - bag.Used),
              std::string(bag.BlockSize - bag.Used, '\0'));
  }
}

TEST(CMBaseTest, Reallocate) {
  CBag bag(16);
  ASSERT_NE(bag.Add("abcdefgh", 8), nullptr);

  // A refused Reallocate must leave BlockSize unchanged, which the following checks confirm.
  EXPECT_FALSE(bag.Reallocate(7)) << "below Used";
  EXPECT_EQ(bag.BlockSize, 16u);
  EXPECT_FALSE(bag.Reallocate(std::uint64_t{1} << 32)) << "past 4 GiB";
  EXPECT_EQ(bag.BlockSize, 16u);

  ASSERT_TRUE(bag.Reallocate(8));  // exactly Used
  EXPECT_EQ(bag.BlockSize, 8u);
  EXPECT_EQ(bag.Used, 8u);
  EXPECT_EQ(std::string(bag.Block, 8), "abcdefgh");

  ASSERT_TRUE(bag.Reallocate(20));
  EXPECT_EQ(bag.BlockSize, 20u);
  EXPECT_EQ(std::string(bag.Block, 20), std::string("abcdefgh") + std::string(12, '\0'));
}

TEST(CMBaseTest, EmptyBlockCanShrinkToZeroAndGrowAgain) {
  CBag bag(8);
  ASSERT_TRUE(bag.Reallocate(0));
  EXPECT_NE(bag.Block, nullptr);
  EXPECT_EQ(bag.BlockSize, 0u);
  ASSERT_NE(bag.Add("xy", 2), nullptr);
  EXPECT_EQ(bag.BlockSize, 4u);  // lacks 2, less than half of 8: 0 + 4
  EXPECT_EQ(std::string(bag.Block, 2), "xy");
}

// A first block size that does not fit in 32 bits gives an object without a block, which
// refuses every operation instead of working on a wrapped-around size.
TEST(CMBaseTest, SizePast4GiBLeavesNoBlock) {
  CBag bag(std::uint64_t{1} << 32);
  EXPECT_EQ(bag.Block, nullptr);
  EXPECT_EQ(bag.BlockSize, 0u);
  EXPECT_EQ(bag.Add("a", 1), nullptr);
  EXPECT_FALSE(bag.Reallocate(16));
  EXPECT_EQ(bag.Used, 0u);
}

}  // namespace
