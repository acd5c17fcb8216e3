// The index of CountEntry records of the mode 2 engine with a count list: all entries in dictionary
// order, with their counts.
#pragma once

#include <cstdint>

#include "memory/CWIndexBase.h"
#include "memory/Entries.h"

class CWIndex21 : public CWIndexBase {
 public:
  /// Room for exactly `entry_count` records before the first growth; GrowthStep is
  /// entry_count * sizeof(CountEntry). A product that does not fit in 32 bits leaves the index
  /// without a block, so every append fails.
  explicit CWIndex21(std::uint32_t entry_count);
  ~CWIndex21() override;

  /// Appends a copy of `record`; returns the stored copy (valid until the next append), or
  /// null when `record` is null or the block cannot grow.
  CountEntry* AddEntry(const CountEntry* record) {
    return static_cast<CountEntry*>(AddRecord(record, sizeof(CountEntry)));
  }

  /// The records, RecordCount of them, in the order appended. Valid until the next append.
  CountEntry* Entries() { return reinterpret_cast<CountEntry*>(Block); }
  const CountEntry* Entries() const { return reinterpret_cast<const CountEntry*>(Block); }
};
