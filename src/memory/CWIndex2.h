// The index of Entry2 records of the mode 2 engine: the entries whose find texts begin with one
// byte, in dictionary order.
#pragma once

#include <cstdint>

#include "memory/CWIndexBase.h"
#include "memory/Entries.h"

class CWIndex2 : public CWIndexBase {
 public:
  /// Room for exactly `entry_count` records before the first growth; GrowthStep is
  /// entry_count * sizeof(Entry2). A product that does not fit in 32 bits leaves the index
  /// without a block, so every append fails.
  explicit CWIndex2(std::uint32_t entry_count);
  ~CWIndex2() override;

  /// Appends a copy of `record`; returns the stored copy (valid until the next append), or
  /// null when `record` is null or the block cannot grow.
  Entry2* AddEntry(const Entry2* record) {
    return static_cast<Entry2*>(AddRecord(record, sizeof(Entry2)));
  }

  /// The records, RecordCount of them, in the order appended. Valid until the next append.
  Entry2* Entries() { return reinterpret_cast<Entry2*>(Block); }
  const Entry2* Entries() const { return reinterpret_cast<const Entry2*>(Block); }
};
