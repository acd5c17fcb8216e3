// Which calls of the fake file system fail, or have something happen right before them:
// "the 3rd write from now fails", "before the 2nd read, another program changes the file".
// Every call of a kind is counted, whether or not anything is planned for it.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/FileSystem.h"

/// The kinds of calls a plan can count and fail.
enum class FsCall { kOpen, kRead, kWrite, kSync, kRename, kUnlink, kClose };
constexpr int kFsCallKinds = 7;
/// "open", "read", ... for test names and traces.
const char* FsCallName(FsCall kind);

class FaultPlan {
 public:
  /// The nth use of kind from now on (1: the next one) fails with error and has no effect.
  void FailAt(FsCall kind, int nth, FileSystem::Error error = FileSystem::Error::kOther);
  /// action runs right before the nth use of kind from now on; the call then goes ahead.
  void RunAt(FsCall kind, int nth, std::function<void()> action);
  /// Forgets every planned fault and action; the counts stay.
  void Clear() { planned_.clear(); }

  /// Counts one use of kind, runs what is planned for it, and returns the error it must fail
  /// with (kNone: the call goes ahead).
  FileSystem::Error Use(FsCall kind);
  /// The uses of kind so far.
  int Uses(FsCall kind) const { return uses_[static_cast<int>(kind)]; }

 private:
  struct Planned {
    FsCall kind;
    int use;  // the count of that kind at which it happens
    FileSystem::Error error;
    std::function<void()> action;
  };
  std::array<int, kFsCallKinds> uses_{};
  std::vector<Planned> planned_;
};
