// A growable store of fixed-size records lying back to back from Block, in the order they
// were appended; record i starts at i * record size. Base of the dictionary indexes.
#pragma once

#include <cstdint>

#include "memory/CMBase.h"

class CWIndexBase : public CMBase {
 public:
  /// First block of `size` bytes (see CMBase for sizes that do not fit in 32 bits).
  explicit CWIndexBase(std::uint64_t size);
  ~CWIndexBase() override;

  /// Appends a copy of the `size` bytes at `record` (which may lie in this block) and
  /// returns its address (valid until the next append), or null when `record` is null,
  /// `size` is 0 or the block cannot grow.
  void* AddRecord(const void* record, std::uint32_t size);

  /// Byte offset of `address` (inside the block) from Block.
  std::uint32_t OffsetOf(const void* address) const {
    return static_cast<std::uint32_t>(static_cast<const char*>(address) - Block);
  }

  /// Records appended so far.
  std::uint32_t RecordCount = 0;
};
