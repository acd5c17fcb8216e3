/*
 * Runs one typed suite over every index kind, pairing each index with its record type. The
 * constructor takes an entry count E and sets both the first block size and the growth step to E
 * records. Growth beyond E follows the shared half-step rule. A count whose byte size passes 32
 * bits leaves no block.
 */
#include "memory/RecordIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every index kind: room for exactly E records, growth by half of that, null refused.
template <typename Index>
class RecordIndexTest : public testing::Test {};

// Bundles an index class with its record type so one TYPED_TEST can name both.
template <typename Index, typename Record>
struct Kind {
  using IndexType = Index;
  using RecordType = Record;
};
using Kinds = testing::Types<Kind<CWIndex1, Entry1>, Kind<CWIndex2, Entry2>,
                             Kind<CWIndex21, CountEntry>, Kind<CWIndex3, Entry3>>;
TYPED_TEST_SUITE(RecordIndexTest, Kinds);

TYPED_TEST(RecordIndexTest, FirstBlockHoldsTheEntryCount) {
  using Record = typename TypeParam::RecordType;
  typename TypeParam::IndexType index(4);
  // The argument 4 is a record count, not a byte count.
  EXPECT_EQ(index.GrowthStep, 4 * sizeof(Record));
  EXPECT_EQ(index.BlockSize, 4 * sizeof(Record));
  EXPECT_EQ(index.AddEntry(nullptr), nullptr);

  for (std::uint32_t i = 0; i < 4; ++i) {
    Record r{};
    r.ReplaceOffset = i;
    ASSERT_NE(index.AddEntry(&r), nullptr);
  }
  EXPECT_EQ(index.BlockSize, 4 * sizeof(Record)) << "no growth for E records";
  Record r{};
  r.ReplaceOffset = 4;
  ASSERT_NE(index.AddEntry(&r), nullptr);
  // Fifth record: one record short, half the step is two records, so the block grows by the half:
  // 4 + 2 = 6 records.
  EXPECT_EQ(index.BlockSize, 6 * sizeof(Record)) << "grows by half of E records";
  EXPECT_EQ(index.RecordCount, 5u);
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(index.Entries()[i].ReplaceOffset, i);
  // The fit after loading leaves exactly the records.
  ASSERT_TRUE(index.Reallocate(std::uint64_t{index.RecordCount} * sizeof(Record)));
  EXPECT_EQ(index.BlockSize, 5 * sizeof(Record));
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(index.Entries()[i].ReplaceOffset, i);
}

TYPED_TEST(RecordIndexTest, EntryCountPast4GiBLeavesNoBlock) {
  using Record = typename TypeParam::RecordType;
  // 0xFFFFFFFF records times any record size exceeds 32 bits, so no block is made and every add
  // fails.
  typename TypeParam::IndexType index(0xFFFFFFFFu);  // e.g. a negative count converted
  EXPECT_EQ(index.Block, nullptr);
  Record r{};
  EXPECT_EQ(index.AddEntry(&r), nullptr);
  EXPECT_EQ(index.RecordCount, 0u);
}

// Same key rule as in CWIndex1_test, checked on Entry1 from this header.
TEST(Entry1Test, KeyOfTheFirstCharacter) {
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
