// The signals that ask a run to stop: Ctrl-C (SIGINT), SIGTERM (a kill, a shutdown) and
// SIGHUP (the terminal went away). While they are caught they only record the request;
// the front-end's processing of pending messages turns it into the abort button's click,
// so the pass stops at its next abort test and cleans up exactly as after the button
// (temporary output removed, exit code 1). Not caught, they end the process as usual.
#pragma once

namespace termsignals {

/// Catches the three signals from now on; a request recorded earlier is dropped. Calling
/// it while they are caught changes nothing.
void Catch();
/// Gives the three signals back the handling they had before Catch.
void Release();
/// True when a signal arrived since Catch or the last call; clears the request.
bool TakeRequest();

}  // namespace termsignals
