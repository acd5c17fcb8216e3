// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndex3.h"

// The 64-bit product lets CWIndexBase see an Entry3 byte count beyond 32 bits instead of a wrapped
// one.
CWIndex3::CWIndex3(std::uint32_t entry_count)
    : CWIndexBase(std::uint64_t{entry_count} * sizeof(Entry3)) {}

CWIndex3::~CWIndex3() = default;
