// Whether the desktop can be shown, asked before the toolkit starts. Qt ends the process
// (abort) when its platform cannot connect to the display; a stale or wrong DISPLAY, a
// display that refuses the connection (no permission) or a gone Wayland compositor are
// found here first, so that the program can run in the terminal instead.
#pragma once

#include <string>

namespace displaycheck {

/// Empty when the display that the toolkit will use accepts a connection, or when the
/// toolkit's platform (QT_QPA_PLATFORM, e.g. offscreen) needs none; otherwise why not, one
/// line in English ("cannot open the display ":5": ...").
std::string Problem();

}  // namespace displaycheck
