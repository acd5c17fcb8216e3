#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

// Runs body in a child process and returns how it ended (waitpid's status).
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A caught signal only records the request; the first one is kept as the run's.
TEST(TerminationSignalsTest, CaughtSignalsAreRecorded) {
  const int status = InChild([] {
    termsignals::Catch();
    if (termsignals::Caught() != 0 || termsignals::TakeRequest()) return 1;
    raise(SIGTERM);
    raise(SIGINT);
    if (termsignals::Caught() != SIGTERM) return 2;
    if (!termsignals::TakeRequest() || termsignals::TakeRequest()) return 3;
    if (termsignals::Caught() != SIGTERM) return 4;  // taking the request keeps the signal
    termsignals::Catch();                            // while caught: changes nothing
    return termsignals::Caught() == SIGTERM ? 0 : 5;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// nohup and background jobs start a program with SIGHUP or SIGINT ignored: they stay so.
TEST(TerminationSignalsTest, IgnoredSignalsStayIgnored) {
  const int status = InChild([] {
    signal(SIGHUP, SIG_IGN);
    termsignals::Catch();
    raise(SIGHUP);
    return termsignals::Caught() == 0 ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// After the clean-up the process ends by the signal, so that a shell sees it.
TEST(TerminationSignalsTest, EndBySignalEndsTheProcessByIt) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const int status = InChild([sig] {
      termsignals::Catch();
      raise(sig);
      termsignals::EndBySignal(termsignals::Caught());
      return 9;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(sig, WTERMSIG(status));
  }
}

// While nothing needs cleaning up, a signal ends the process at once: by the signal, or
// with the exit code set for it; a signal recorded before ends it on entering.
TEST(TerminationSignalsTest, EndAtOnceEndsAtTheSignal) {
  struct Row {
    const char* name;
    int exit_code;  // SetExitCodeAtOnce
    bool before;    // the signal arrives before the object is made
  };
  const Row rows[] = {
      {"by the signal", -1, false},
      {"with the exit code", 1, false},
      {"recorded before", -1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int status = InChild([&row] {
      termsignals::Catch();
      termsignals::SetExitCodeAtOnce(row.exit_code);
      if (row.before) raise(SIGHUP);
      {
        termsignals::EndAtOnce at_once;
        raise(SIGHUP);
      }
      return 9;
    });
    if (row.exit_code < 0) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(SIGHUP, WTERMSIG(status));
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(row.exit_code, WEXITSTATUS(status));
    }
  }
  // Afterwards a signal only records the request again.
  const int status = InChild([] {
    termsignals::Catch();
    { termsignals::EndAtOnce at_once; }
    raise(SIGINT);
    return termsignals::Caught() == SIGINT ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
