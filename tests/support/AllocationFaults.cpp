/*
 * Holds the fault plan that allocations consult. Start zeroes the counters and arms the nth
 * allocation, and with persistent every later one. FailAbove arms a size limit alone. Stop disarms
 * both and returns the count.
 */
#include "AllocationFaults.h"

namespace allocation_faults {

Plan& State() {
  static Plan plan;
  return plan;
}

void Start(long nth, bool persistent) {
  Plan& plan = State();
  plan.count = 0;
  plan.failed = 0;
  plan.fail_at = nth;
  plan.persistent = persistent;
  plan.fail_above = 0;
  plan.counting = true;
}

void FailAbove(std::size_t bytes) {
  Start();
  State().fail_above = bytes;
}

long Stop() {
  Plan& plan = State();
  plan.counting = false;
  plan.fail_at = 0;
  plan.fail_above = 0;
  return plan.count;
}

void ConvertName(const std::string& name) {
  std::string converted;
  converted.reserve(name.size() + 32);  // beyond the small-string room: always allocates
  converted = name;
}

}  // namespace allocation_faults
