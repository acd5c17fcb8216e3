// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndex3.h"

CWIndex3::CWIndex3(std::uint32_t entryCount)
    : CWIndexBase(std::uint64_t{entryCount} * sizeof(Entry3)) {}

CWIndex3::~CWIndex3() = default;
