// Tested by TerminationSignals_test.cpp and end to end by tests/e2e/Abort_test.cpp and
// tests/e2e/Signals_test.cpp.
#include "platform/TerminationSignals.h"

#include <unistd.h>

#include <csignal>

namespace termsignals {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

volatile sig_atomic_t g_requested = 0;
volatile sig_atomic_t g_caught = 0;
volatile sig_atomic_t g_at_once = 0;     // an EndAtOnce lives
volatile sig_atomic_t g_exit_code = -1;  // how EndAtOnce ends: by the signal when negative
bool g_catching = false;
struct sigaction g_previous[kCount];
bool g_installed[kCount] = {};

// The default action for sig from now on (async-signal-safe).
void RestoreDefault(int sig) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Ends the process now, as EndAtOnce says (async-signal-safe). Raised inside the handler,
// the signal is blocked until the handler returns, and then ends the process.
void EndNow(int sig) {
  if (g_exit_code >= 0) _exit(g_exit_code);
  RestoreDefault(sig);
  raise(sig);
}

void OnSignal(int sig) {
  g_requested = 1;
  if (g_caught == 0) g_caught = sig;
  if (g_at_once) EndNow(sig);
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
  RestoreDefault(sig);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void SetExitCodeAtOnce(int exit_code) { g_exit_code = exit_code < 0 ? -1 : exit_code; }

EndAtOnce::EndAtOnce() {
  g_at_once = 1;
  if (g_caught != 0) {
    if (g_exit_code >= 0) _exit(g_exit_code);
    EndBySignal(g_caught);
  }
}

EndAtOnce::~EndAtOnce() { g_at_once = 0; }

}  // namespace termsignals
