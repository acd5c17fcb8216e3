// Which of many patterns may match a line, told by one scan of the line for all of them
// (Hyperscan, in its prefilter mode, on each pattern's regex/PrefilterExpression.h), so
// that the matcher runs only for those. It may let a pattern through that does not match;
// it never holds back one that does.
//
//   PatternPrefilter filter;
//   filter.Build({u"\\d+\u5186", u"x*", u"[ab]c"}, false, false);
//   filter.Scan(u"100\u5186");
//   filter.MayMatch(0)  -> true
//   filter.MayMatch(1)  -> true   (x* matches empty text: always)
//   filter.MayMatch(2)  -> false
//
// Without Hyperscan (a build without it, or a processor it does not support), after a
// failed Build, and for a pattern that the scanner cannot compile, MayMatch says true.
// Building compiles all patterns into one database: for a thousand patterns, a noticeable
// fraction of a second; a caller with few lines to scan does better without it.
//
// Tested by tests/regex/PatternPrefilter_test.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PatternPrefilter {
 public:
  PatternPrefilter();
  ~PatternPrefilter();
  PatternPrefilter(PatternPrefilter&&) noexcept;
  PatternPrefilter& operator=(PatternPrefilter&&) noexcept;

  /// Whether this build has the scanner and this processor runs it.
  static bool Available();

  /// Prepares for patterns (JScript syntax, compiled under the given flags); false when
  /// the scanner is not available or memory ran short. Throws nothing.
  bool Build(const std::vector<std::u16string_view>& patterns, bool ignore_case, bool multiline);
  /// Whether Build succeeded.
  bool Ready() const { return database_ != nullptr; }

  /// Scans a line; MayMatch answers for it until the next call.
  void Scan(std::u16string_view line);
  /// The patterns found in the line scanned last, and those let through on every line
  /// (that the scanner refused or that can match empty text): together, those that may
  /// match it. Only after a successful Build.
  const std::vector<std::uint32_t>& Found() const { return found_list_; }
  const std::vector<std::uint32_t>& Always() const { return always_list_; }
  /// Whether pattern i may match the line scanned last. REQUIRES: i < the patterns built.
  bool MayMatch(std::uint32_t i) const {
    return state_.empty() || state_[i] == kAlways ||
           (state_[i] == kScanned && ((found_[i >> 6] >> (i & 63)) & 1) != 0);
  }

 private:
  enum State : std::uint8_t { kAlways, kNever, kScanned };
  struct Database;

  std::vector<State> state_;                // per pattern; empty: every pattern may match
  std::unique_ptr<Database> database_;      // null until Build succeeds
  std::vector<std::uint64_t> found_;        // per pattern: found in the line
  std::vector<std::uint32_t> found_list_;   // the patterns set in found_
  std::vector<std::uint32_t> always_list_;  // the patterns in state kAlways
};
