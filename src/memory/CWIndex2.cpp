// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndex2.h"

// The count is widened to 64 bits before multiplying, so an oversized product reaches CWIndexBase
// without wrapping.
CWIndex2::CWIndex2(std::uint32_t entry_count)
    : CWIndexBase(std::uint64_t{entry_count} * sizeof(Entry2)) {}

CWIndex2::~CWIndex2() = default;
