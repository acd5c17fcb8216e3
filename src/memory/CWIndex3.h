// The index of Entry3 records of the mode 3 engine: all entries in dictionary order.
#pragma once

#include <cstdint>

#include "memory/CWIndexBase.h"
#include "memory/Entries.h"

class CWIndex3 : public CWIndexBase {
 public:
  /// Room for exactly `entry_count` records before the first growth; GrowthStep is
  /// entry_count * sizeof(Entry3). A product that does not fit in 32 bits leaves the index
  /// without a block, so every append fails.
  explicit CWIndex3(std::uint32_t entry_count);
  ~CWIndex3() override;

  /// Appends a copy of `record`; returns the stored copy (valid until the next append), or
  /// null when `record` is null or the block cannot grow.
  Entry3* AddEntry(const Entry3* record) {
    return static_cast<Entry3*>(AddRecord(record, sizeof(Entry3)));
  }

  /// The records, RecordCount of them, in the order appended. Valid until the next append.
  Entry3* Entries() { return reinterpret_cast<Entry3*>(Block); }
  const Entry3* Entries() const { return reinterpret_cast<const Entry3*>(Block); }
};
