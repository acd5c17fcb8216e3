// Tested by CWork_test.cpp.
#include "memory/CWork.h"

CWork::CWork(std::uint64_t size) : CMBase(size) { AllocateFirstBlock(); }

CWork::~CWork() = default;
