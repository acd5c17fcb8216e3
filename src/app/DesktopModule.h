// The desktop front-end lives in a module of its own, so that a run in the terminal loads
// no toolkit library: the program loads it only when the desktop is wanted, asks it whether
// the display can be opened, and calls its entry point, which runs the same RunForm (the
// module uses the program's copy of the run: the program exports its symbols).
#pragma once

#include <cstddef>

namespace commandline {
struct Options;
}

/// The module's file, beside the program or in its install's module folder.
constexpr const char* kDesktopModuleFile = "xamo-qt.so";
/// The entry point's name, and its type: it creates the application object and runs the
/// main form in the desktop front-end for the command line's options (argc and argv are
/// main's, for the toolkit); returns the exit code.
constexpr const char* kDesktopEntryName = "xamo_qt_run";
using DesktopEntry = int (*)(int argc, char** argv, const commandline::Options* options);
/// The display check's name, and its type: true when the display can be opened; otherwise
/// false with why not (one line, UTF-8) in reason, cut to size bytes with its end. Called
/// before the entry point, it starts no toolkit.
constexpr const char* kDesktopCheckName = "xamo_qt_display_ready";
using DesktopCheck = bool (*)(char* reason, std::size_t size);
