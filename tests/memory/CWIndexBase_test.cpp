#include "memory/CWIndexBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "memory/CWIndex1.h"
#include "memory/CWIndex2.h"
#include "memory/CWIndex21.h"
#include "memory/CWIndex3.h"

namespace {

struct Rec {
  std::uint32_t a;
  std::uint32_t b;
};

TEST(CWIndexBaseTest, RecordsLieBackToBack) {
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
  ASSERT_NE(index.AddRecord(first, sizeof r), nullptr);
  Rec copy;
  std::memcpy(&copy, index.Block + sizeof(Rec), sizeof copy);
  EXPECT_EQ(copy.a, 7u);
  EXPECT_EQ(copy.b, 8u);
}

// Every index kind: room for exactly E records, growth by half of that, null refused.
template <typename Index>
class CWIndexKindsTest : public testing::Test {};

template <typename Index, typename Record>
struct Kind {
  using IndexType = Index;
  using RecordType = Record;
};
using Kinds = testing::Types<Kind<CWIndex1, Entry1>, Kind<CWIndex2, Entry2>,
                             Kind<CWIndex21, CountEntry>, Kind<CWIndex3, Entry3>>;
TYPED_TEST_SUITE(CWIndexKindsTest, Kinds);

TYPED_TEST(CWIndexKindsTest, FirstBlockHoldsTheEntryCount) {
  using Record = typename TypeParam::RecordType;
  typename TypeParam::IndexType index(4);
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
  EXPECT_EQ(index.BlockSize, 6 * sizeof(Record)) << "grows by half of E records";
  EXPECT_EQ(index.RecordCount, 5u);
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(index.Entries()[i].ReplaceOffset, i);
}

TYPED_TEST(CWIndexKindsTest, EntryCountPast4GiBLeavesNoBlock) {
  using Record = typename TypeParam::RecordType;
  typename TypeParam::IndexType index(0xFFFFFFFFu);  // e.g. a negative count converted
  EXPECT_EQ(index.Block, nullptr);
  Record r{};
  EXPECT_EQ(index.AddEntry(&r), nullptr);
  EXPECT_EQ(index.RecordCount, 0u);
}

}  // namespace
