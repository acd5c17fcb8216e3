// Runs the main form in a front-end: the one run of the program, shared by the terminal
// front-end in the program and the desktop front-end in its module.
#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"

class FileSystem;
class Ui;

/// Runs the main form for the command line's options and returns its exit code. An error
/// that no step of the run catches is shown in an error box with its text (memory that ran
/// out, with kMemoryShortage), and the run ends with exit code 1.
int RunForm(Ui& ui, FileSystem& files, const commandline::Options& options);
/// RunForm for the plain command line with the program's arguments (after its name).
int RunForm(Ui& ui, const std::vector<std::string>& args);
/// RunForm with every file of the run read and written through files.
int RunForm(Ui& ui, FileSystem& files, const std::vector<std::string>& args);
