// Tested end to end by tests/e2e/Abort_test.cpp.
#include "platform/TerminationSignals.h"

#include <csignal>

namespace termsignals {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

volatile sig_atomic_t g_requested = 0;
bool g_caught = false;
struct sigaction g_previous[kCount];

void OnSignal(int) { g_requested = 1; }

}  // namespace

void Catch() {
  if (g_caught) return;
  g_caught = true;
  g_requested = 0;
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

void Release() {
  if (!g_caught) return;
  g_caught = false;
  for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool TakeRequest() {
  if (!g_requested) return false;
  g_requested = 0;
  return true;
}

}  // namespace termsignals
