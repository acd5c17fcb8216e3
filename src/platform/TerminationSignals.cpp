// Tested by TerminationSignals_test.cpp and end to end by tests/e2e/Abort_test.cpp and
// tests/e2e/Signals_test.cpp.
#include "platform/TerminationSignals.h"

#include <csignal>

namespace termsignals {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

volatile sig_atomic_t g_requested = 0;
volatile sig_atomic_t g_caught = 0;
bool g_catching = false;
struct sigaction g_previous[kCount];
bool g_installed[kCount] = {};

void OnSignal(int sig) {
  g_requested = 1;
  if (g_caught == 0) g_caught = sig;
}

}  // namespace

void Catch() {
  if (g_catching) return;
  g_catching = true;
  g_requested = 0;
  g_caught = 0;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read waiting for the terminal or a pipe returns, so that a question
  // is answered No and the run can stop.
  for (int i = 0; i < kCount; ++i) {
    g_installed[i] = false;
    if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0) continue;
    if (g_previous[i].sa_handler == SIG_IGN) continue;  // ignored on purpose by whoever started us
    g_installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

void Release() {
  if (!g_catching) return;
  g_catching = false;
  for (int i = 0; i < kCount; ++i) {
    if (g_installed[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

bool TakeRequest() {
  if (!g_requested) return false;
  g_requested = 0;
  return true;
}

int Caught() { return g_caught; }

void EndBySignal(int sig) {
  Release();
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace termsignals
