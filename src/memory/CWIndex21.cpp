// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndex21.h"

// Multiplying in 64 bits keeps an oversized CountEntry byte count from wrapping before CWIndexBase
// sees it.
CWIndex21::CWIndex21(std::uint32_t entry_count)
    : CWIndexBase(std::uint64_t{entry_count} * sizeof(CountEntry)) {}

CWIndex21::~CWIndex21() = default;
