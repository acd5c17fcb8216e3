// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndex2.h"

CWIndex2::CWIndex2(std::uint32_t entryCount)
    : CWIndexBase(std::uint64_t{entryCount} * sizeof(Entry2)) {}

CWIndex2::~CWIndex2() = default;
