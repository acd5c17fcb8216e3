// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndexBase.h"

#include <cstring>

CWIndexBase::CWIndexBase(std::uint64_t size) : CMBase(size) { AllocateFirstBlock(); }

CWIndexBase::~CWIndexBase() = default;

void* CWIndexBase::AddRecord(const void* record, std::uint32_t size) {
  if (record == nullptr || size == 0) return nullptr;
  // Growth may move the block, so a source inside it is followed by its offset.
  const bool inside = Contains(record);
  const std::uint32_t source_offset = inside ? OffsetOf(record) : 0;
  if (!Reserve(size)) return nullptr;
  if (inside) record = Block + source_offset;
  char* copy = Block + Used;
  std::memmove(copy, record, size);
  Used += size;
  ++RecordCount;
  return copy;
}
