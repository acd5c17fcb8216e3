// Tested by CWIndexBase_test.cpp and CWIndex1_test.cpp.
#include "memory/CWIndex1.h"

CWIndex1::CWIndex1(std::uint32_t entry_count)
    : CWIndexBase(std::uint64_t{entry_count} * sizeof(Entry1)) {}

CWIndex1::~CWIndex1() = default;
