/*
 * Tests CWIndex1 with a one-entry step, so the growth rule is traced in record sizes, and tests
 * how Entry1 derives its key from the first character of a text. After loading, Reallocate to
 * RecordCount records trims the spare space without moving the order of entries.
 */
#include "memory/CWIndex1.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// DICT_ENTRY 1 and three entries: growth on the second append, then the shrink that ends
// a load leaves exactly three records.
TEST(CWIndex1Test, GrowThenShrinkToTheRecords) {
  CWIndex1 index(1);
  constexpr std::uint32_t size = sizeof(Entry1);
  // Step is one record, so half is size/2. The second add is one record short (not under half),
  // giving 2·size + size/2. The third is exactly half short, giving 3·size + size/2.
  const std::uint32_t block_sizes[] = {size, 2 * size + size / 2, 3 * size + size / 2};
  for (std::uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Entry1 e{};
    e.FindOffset = i;
    ASSERT_NE(index.AddEntry(&e), nullptr);
    EXPECT_EQ(index.BlockSize, block_sizes[i]);
  }
  ASSERT_EQ(index.RecordCount, 3u);
  ASSERT_TRUE(index.Reallocate(std::uint64_t{index.RecordCount} * size));
  EXPECT_EQ(index.BlockSize, 3 * size);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(index.Entries()[i].FindOffset, i);
}

// A lead byte with a following byte gives IsDoubleByte and both key bytes. A single byte,
// including a lead byte with nothing after it, leaves KeyHigh 0.
TEST(CWIndex1Test, KeyOfTheFirstCharacter) {
  struct Row {
    const char* name;
    std::string find;
    std::uint8_t is_double_byte;
    std::uint8_t high;
    std::uint8_t low;
  } rows[] = {
      {"double-byte character",
       "\x88\x9F"
       "abc",
       1, 0x88, 0x9F},
      {"trail byte 0x5C", "\x95\\", 1, 0x95, 0x5C},
      {"letter", "ABC", 0, 0, 0x41},
      {"half-width katakana", "\xB1", 0, 0, 0xB1},
      {"lone lead byte", "\x88", 0, 0, 0x88},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Entry1 e{};
    e.SetKey(row.find.data(), static_cast<std::uint32_t>(row.find.size()));
    EXPECT_EQ(e.IsDoubleByte, row.is_double_byte);
    EXPECT_EQ(e.KeyHigh, row.high);
    EXPECT_EQ(e.KeyLow, row.low);
    EXPECT_EQ(e.Key(), row.high * 256 + row.low);
  }
}

}  // namespace
