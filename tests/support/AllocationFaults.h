// Allocations that fail on purpose, for the allocation-fault tests: "the nth allocation from
// now fails", or every one from the nth on. Only the allocation-fault test program has an
// allocator that reads this plan (FailingAllocator.cpp); in every other test program nothing
// fails and nothing is counted.
//
// The test doubles (the fake file system, the fake front-end) hold a Shield while they work,
// so that they fail where the real ones can: a file-system call only while it converts its
// names, before it has any effect.
#pragma once

#include <cstddef>

namespace allocation_faults {

struct Plan {
  long fail_at = 0;         // the allocation, counted from 1, that fails; 0: none
  bool persistent = false;  // every allocation from fail_at on fails
  long count = 0;           // allocations counted since Start
  bool counting = false;
  std::size_t fail_above = 0;  // every allocation of more bytes than this fails; 0: none
  long failed = 0;             // allocations made to fail
  int shield = 0;              // Shields alive
};

/// The plan the failing allocator reads. Defined here, so that every program that links a
/// test double has it, whether or not its allocator reads it.
inline Plan& State() {
  static Plan plan;
  return plan;
}

/// Starts counting from zero; the nth allocation from now fails (0: none fails), and with
/// persistent every later one too.
inline void Start(long nth = 0, bool persistent = false) {
  Plan& plan = State();
  plan.count = 0;
  plan.failed = 0;
  plan.fail_at = nth;
  plan.persistent = persistent;
  plan.fail_above = 0;
  plan.counting = true;
}

/// Every allocation of more than bytes fails until Stop, as under a memory limit that
/// small allocations still fit.
inline void FailAbove(std::size_t bytes) {
  Start();
  State().fail_above = bytes;
}

/// Stops counting and failing; returns the allocations counted.
inline long Stop() {
  Plan& plan = State();
  plan.counting = false;
  plan.fail_at = 0;
  plan.fail_above = 0;
  return plan.count;
}

/// While one lives, no allocation fails on purpose, nor is counted.
class Shield {
 public:
  Shield() { ++State().shield; }
  ~Shield() { --State().shield; }
  Shield(const Shield&) = delete;
  Shield& operator=(const Shield&) = delete;
};

}  // namespace allocation_faults
