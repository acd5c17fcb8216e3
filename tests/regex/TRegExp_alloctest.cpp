// The regular-expression object when memory runs short: every allocation of compiling,
// keeping and matching a pattern fails in turn (and, in a second table, every one from
// there on). Memory that runs short is never taken for a bad pattern or a limit, and is not
// remembered: the same pattern matches once memory is there again.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "regex/TRegExp.h"
#include "support/AllocationFaults.h"

namespace {

struct Attempt {
  bool threw = false;  // std::bad_alloc
  TRegExp::Result result = TRegExp::Result::kNoMatch;
  TRegExp::Failure failure = TRegExp::Failure::kNone;
  long failed = 0;
};

// A fresh object tests a pattern with the nth allocation failing (persistent: every one
// from there on); then, memory back, tests it again.
Attempt TestWithFailure(long nth, bool persistent, TRegExp::Result* after) {
  TRegExp re;
  re.SetGlobal(true);
  re.SetPattern(u"(a+)+b|c(d)\\1");
  const std::u16string subject = u"xxaaaab";
  Attempt attempt;
  allocation_faults::Start(nth, persistent);
  try {
    attempt.result = re.Test(subject);
    attempt.failure = re.LastFailure();
  } catch (const std::bad_alloc&) {
    attempt.threw = true;
  }
  attempt.failed = allocation_faults::State().failed;
  allocation_faults::Stop();
  *after = re.Test(subject);
  return attempt;
}

TEST(TRegExpMemoryTest, MemoryShortageIsNeitherABadPatternNorALimit) {
  TRegExp::Result after = TRegExp::Result::kNoMatch;
  allocation_faults::Start();
  {
    TRegExp re;
    re.SetPattern(u"(a+)+b|c(d)\\1");
    ASSERT_EQ(TRegExp::Result::kMatch, re.Test(u"xxaaaab"));
  }
  const long allocations = allocation_faults::Stop();
  ASSERT_GT(allocations, 0);

  int memory = 0;
  for (bool persistent : {false, true}) {
    for (long nth = 1; nth <= allocations; ++nth) {
      SCOPED_TRACE(std::string(persistent ? "from " : "only ") + "allocation #" +
                   std::to_string(nth));
      const Attempt attempt = TestWithFailure(nth, persistent, &after);
      if (attempt.failed == 0) continue;
      if (attempt.threw || attempt.result == TRegExp::Result::kFailed) {
        EXPECT_TRUE(attempt.threw || attempt.failure == TRegExp::Failure::kMemory)
            << static_cast<int>(attempt.failure);
        ++memory;
      } else {
        // Got by without it (the interpreter instead of the compiled code).
        EXPECT_EQ(TRegExp::Result::kMatch, attempt.result);
      }
      EXPECT_EQ(TRegExp::Result::kMatch, after);
    }
  }
  EXPECT_GT(memory, 0);
}

// Under a limit that the compiled code fits, the match cannot get the memory it works in
// (PCRE2 reports it out of memory): that is a memory shortage too, and passes with it.
TEST(TRegExpMemoryTest, AMatchWithoutItsMemoryIsAMemoryShortage) {
  TRegExp re;
  re.SetPattern(u"(a|b)*c");
  allocation_faults::FailAbove(1024);
  const TRegExp::Result result = re.Test(u"ababababc");
  allocation_faults::Stop();
  EXPECT_EQ(TRegExp::Result::kFailed, result);
  EXPECT_EQ(TRegExp::Failure::kMemory, re.LastFailure()) << re.ErrorText();
  EXPECT_EQ(TRegExp::Result::kMatch, re.Test(u"ababababc"));
}

}  // namespace
