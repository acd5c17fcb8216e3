// Tested by CWIndexBase_test.cpp.
#include "memory/CWIndex21.h"

CWIndex21::CWIndex21(std::uint32_t entryCount)
    : CWIndexBase(std::uint64_t{entryCount} * sizeof(CountEntry)) {}

CWIndex21::~CWIndex21() = default;
