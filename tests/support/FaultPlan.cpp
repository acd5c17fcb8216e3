/*
 * Keeps a count of each kind of call, plus a list of planned faults and actions. Each planned
 * entry is pinned to an absolute count that is worked out when it is planned. Use raises the
 * count, runs every action due at the new count and returns the error of a fault due there.
 * Entries are never removed, but each one matches a single count value, so it fires once.
 */
#include "FaultPlan.h"

#include <utility>

const char* FsCallName(FsCall kind) {
  switch (kind) {
    case FsCall::kOpen:
      return "open";
    case FsCall::kRead:
      return "read";
    case FsCall::kWrite:
      return "write";
    case FsCall::kSync:
      return "fsync";
    case FsCall::kRename:
      return "rename";
    case FsCall::kUnlink:
      return "unlink";
    case FsCall::kClose:
      return "close";
  }
  return "?";
}

void FaultPlan::FailAt(FsCall kind, int nth, FileSystem::Error error) {
  // Worked example: with 2 writes already counted, FailAt(kWrite, 1) pins use 3, so the very next
  // write fails.
  planned_.push_back({kind, Uses(kind) + nth, error, nullptr});
}

void FaultPlan::RunAt(FsCall kind, int nth, std::function<void()> action) {
  planned_.push_back({kind, Uses(kind) + nth, FileSystem::Error::kNone, std::move(action)});
}

FileSystem::Error FaultPlan::Use(FsCall kind) {
  // Counts start at 1, so the first call of a kind is use 1.
  const int use = ++uses_[static_cast<int>(kind)];
  FileSystem::Error error = FileSystem::Error::kNone;
  // Actions may plan more; take a copy of what is due first.
  std::vector<Planned> due;
  for (const Planned& p : planned_) {
    if (p.kind == kind && p.use == use) due.push_back(p);
  }
  for (const Planned& p : due) {
    if (p.action) {
      p.action();
    } else {
      // If several faults share one count, the last one planned decides the error; an action due
      // at the same count still runs.
      error = p.error;
    }
  }
  return error;
}
