// The allocator of the allocation-fault test program: malloc, calloc and realloc (and so
// operator new, and every library's allocations) go to the C library's own, except the
// allocation the plan (AllocationFaults.h) makes fail, which returns null. Linked into that
// program only: defining these functions replaces them for the whole process.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "AllocationFaults.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {

// True when this allocation of size bytes must fail.
bool Refuse(std::size_t size) {
  allocation_faults::Plan& plan = allocation_faults::State();
  if (!plan.counting || plan.shield > 0) return false;
  const long n = ++plan.count;
  const bool too_large = plan.fail_above > 0 && size > plan.fail_above;
  const bool planned =
      plan.fail_at > 0 && (n == plan.fail_at || (n > plan.fail_at && plan.persistent));
  if (!too_large && !planned) return false;
  ++plan.failed;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return Refuse(size) ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) noexcept {
  return Refuse(count * size) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  return Refuse(size) ? nullptr : __libc_realloc(block, size);
}

}  // extern "C"

#ifdef XAMO_ALLOCATION_PLAN_FROM_ENVIRONMENT
// Preloaded into the program (LD_PRELOAD): XAMO_FAIL_ALLOCATION=n makes the nth allocation
// from the start of the program fail.

__attribute__((constructor)) static void ReadPlanFromEnvironment() {
  const char* nth = std::getenv("XAMO_FAIL_ALLOCATION");
  if (nth != nullptr) allocation_faults::Start(std::atol(nth));
}
#endif
