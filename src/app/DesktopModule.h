// The desktop front-end lives in a module of its own, so that a run in the terminal loads
// no toolkit library: the program loads it only when the desktop is wanted and calls its one
// entry point, which runs the same RunForm (the module uses the program's copy of the run:
// the program exports its symbols).
#pragma once

/// The module's file, beside the program or in its install's module folder.
constexpr const char* kDesktopModuleFile = "xamo-qt.so";
/// The entry point's name, and its type: it creates the application object and runs the
/// main form in the desktop front-end with main's argc and argv; returns the exit code.
constexpr const char* kDesktopEntryName = "xamo_qt_run";
using DesktopEntry = int (*)(int argc, char** argv);
