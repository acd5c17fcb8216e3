// The signals that ask a run to stop: Ctrl-C (SIGINT), SIGTERM (a kill, a shutdown,
// timeout(1)) and SIGHUP (the terminal went away). The process catches them from its start
// to its end, so that none of them can end it in the middle of a file: a caught signal only
// records the request. The run treats a recorded signal as the abort button (its abort tests
// see Caught()), and the front-end's processing of pending messages turns it into the
// button's click (TakeRequest), so the pass stops and cleans up exactly as after the button.
// Afterwards the program may end by the same signal (EndBySignal), so that a shell sees it.
//
// A signal that the process was started with ignored (nohup, a background job of a script)
// stays ignored.
#pragma once

namespace termsignals {

/// Catches the three signals from now on and forgets any signal recorded before. Calling it
/// while they are caught changes nothing.
void Catch();
/// Gives the three signals back the handling they had before Catch. The recorded signal is
/// kept.
void Release();
/// True when a signal arrived since Catch or the last call; clears this request (not Caught).
bool TakeRequest();
/// The first of the signals that arrived since Catch (its number), or 0.
int Caught();
/// Ends the process by signal sig with its default action (after Release), as if it had not
/// been caught. Returns only when the default action does not end the process.
void EndBySignal(int sig);

/// How a signal ends the process at once (EndAtOnce): by the signal itself (exit_code
/// negative, the default) or with exit_code.
void SetExitCodeAtOnce(int exit_code);

/// While an object of this class lives, the run has nothing to clean up (nothing it writes
/// exists yet), so a termination signal ends the process at once instead of waiting for the
/// run's next abort test: as SetExitCodeAtOnce says. A signal already recorded ends it at
/// the object's construction. Objects do not nest.
class EndAtOnce {
 public:
  EndAtOnce();
  ~EndAtOnce();
  EndAtOnce(const EndAtOnce&) = delete;
  EndAtOnce& operator=(const EndAtOnce&) = delete;
};

}  // namespace termsignals
