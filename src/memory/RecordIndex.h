// The dictionary indexes: growable stores of one kind of fixed-size record (memory/Entries.h),
// lying back to back in the order appended. The system's index names are kept for the four
// kinds: CWIndex1 (mode 1), CWIndex2 (mode 2, one per first byte), CWIndex21 (mode 2's count
// list) and CWIndex3 (mode 3).
#pragma once

#include <cstdint>

#include "memory/CWIndexBase.h"
#include "memory/Entries.h"

template <class Record>
class RecordIndex : public CWIndexBase {
 public:
  /// Room for exactly entry_count records before the first growth; GrowthStep is
  /// entry_count * sizeof(Record). A product that does not fit in 32 bits leaves the index
  /// without a block, so every append fails.
  explicit RecordIndex(std::uint32_t entry_count)
      : CWIndexBase(std::uint64_t{entry_count} * sizeof(Record)) {}

  /// Appends a copy of record; returns the stored copy (valid until the next append), or
  /// null when record is null or the block cannot grow.
  Record* AddEntry(const Record* record) {
    return static_cast<Record*>(AddRecord(record, sizeof(Record)));
  }

  /// The records, RecordCount of them, in the order appended. Valid until the next append.
  Record* Entries() { return reinterpret_cast<Record*>(Block); }
  const Record* Entries() const { return reinterpret_cast<const Record*>(Block); }
};

using CWIndex1 = RecordIndex<Entry1>;
using CWIndex2 = RecordIndex<Entry2>;
using CWIndex21 = RecordIndex<CountEntry>;
using CWIndex3 = RecordIndex<Entry3>;
