#include "engines/DenseKeys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Keys are numbered in the order they are first added, from 1; every other key is 0, on
// pages that hold added keys and on those that hold none; Reset forgets them all.
TEST(DenseKeysTest, NumbersTheAddedKeysOnly) {
  DenseKeys keys;
  keys.Reset(0x110100);
  for (const std::uint32_t key : {0x3042u, 0x61u, 0x3042u, 0x1100E3u, 0x110000u + 0xFF, 0x3043u}) {
    keys.Add(key);
  }
  EXPECT_EQ(keys.Size(), 5u);
  EXPECT_EQ(keys.Of(0x3042), 1u);
  EXPECT_EQ(keys.Of('a'), 2u);
  EXPECT_EQ(keys.Of(0x1100E3), 3u);
  EXPECT_EQ(keys.Of(0x1100FF), 4u);  // the last key of the set
  EXPECT_EQ(keys.Of(0x3043), 5u);    // a neighbour on the same page
  for (const std::uint32_t key : {0u, 0x62u, 0x3041u, 0x3100u, 0x10FFFFu, 0x1100E4u}) {
    EXPECT_EQ(keys.Of(key), 0u) << key;
  }

  keys.Reset(0x10000);
  EXPECT_EQ(keys.Size(), 0u);
  EXPECT_EQ(keys.Of(0x3042), 0u);
  keys.Add(0xFFFF);
  EXPECT_EQ(keys.Of(0xFFFF), 1u);
}

}  // namespace
