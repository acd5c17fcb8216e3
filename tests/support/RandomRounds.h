// How many rounds a randomized comparison runs: about 200 in the suite, where every run of
// it counts; the fuzz stage covers long runs. XAMO_RANDOM_ROUNDS=N runs N rounds instead,
// for a long run by hand after a change to what a comparison covers:
//
//   XAMO_RANDOM_ROUNDS=5000 build/tests/xamo_tests --gtest_filter='*Random*'
#pragma once

#include <cstdlib>

inline int RandomRounds() {
  if (const char* value = std::getenv("XAMO_RANDOM_ROUNDS")) {
    const int rounds = std::atoi(value);
    if (rounds > 0) return rounds;
  }
  return 200;
}
