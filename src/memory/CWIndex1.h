// The index of Entry1 records of the mode 1 engine: all entries in dictionary order.
#pragma once

#include <cstdint>

#include "memory/CWIndexBase.h"
#include "memory/Entries.h"

class CWIndex1 : public CWIndexBase {
 public:
  /// Room for exactly `entry_count` records before the first growth; GrowthStep is
  /// entry_count * sizeof(Entry1). A product that does not fit in 32 bits leaves the index
  /// without a block, so every append fails.
  explicit CWIndex1(std::uint32_t entry_count);
  ~CWIndex1() override;

  /// Appends a copy of `record`; returns the stored copy (valid until the next append), or
  /// null when `record` is null or the block cannot grow.
  Entry1* AddEntry(const Entry1* record) {
    return static_cast<Entry1*>(AddRecord(record, sizeof(Entry1)));
  }

  /// The records, RecordCount of them, in the order appended. Valid until the next append.
  Entry1* Entries() { return reinterpret_cast<Entry1*>(Block); }
  const Entry1* Entries() const { return reinterpret_cast<const Entry1*>(Block); }
};
