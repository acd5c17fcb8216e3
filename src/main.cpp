// Process entry: answers --help and --version, picks the front-end, runs the main form and
// returns its exit code. The desktop front-end is a module loaded only when it is wanted
// (app/DesktopModule.h), so that a run in the terminal loads no toolkit library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesktopModule.h"
#include "app/RunForm.h"
#include "platform/MemoryShortage.h"
#include "ui/console/ConsoleUi.h"

#ifdef XAMO_GUI
#include "platform/ProgramModule.h"
#endif

namespace {

enum class Frontend { Console, Desktop, DesktopForced };

Frontend ChooseFrontend() {
  const char* forced = std::getenv("XAMO_UI");
  if (forced != nullptr && std::strcmp(forced, "console") == 0) return Frontend::Console;
  if (forced != nullptr && std::strcmp(forced, "qt") == 0) return Frontend::DesktopForced;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  bool display = (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
  return display ? Frontend::Desktop : Frontend::Console;
}

#ifdef XAMO_GUI
// Runs the desktop module and stores its exit code in *exit_code; false when the module
// cannot be loaded, after saying why on standard error.
bool RunDesktop(int argc, char** argv, int* exit_code) {
  programmodule::Entry entry = programmodule::Load(
      programmodule::CandidatesForThisProgram(kDesktopModuleFile), kDesktopEntryName);
  if (entry.address == nullptr) {
    std::fprintf(stderr, "xamo: cannot load the desktop front-end %s: %s\n", kDesktopModuleFile,
                 entry.error.c_str());
    return false;
  }
  *exit_code = reinterpret_cast<DesktopEntry>(entry.address)(argc, argv);
  return true;
}
#endif

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const commandline::Request request = commandline::Parse(args);
  if (request != commandline::Request::Run) return commandline::Answer(request);
  const Frontend frontend = ChooseFrontend();
#ifdef XAMO_GUI
  if (frontend != Frontend::Console) {
    int exit_code = 1;
    if (RunDesktop(argc, argv, &exit_code)) return exit_code;
    // Asked for by name, the desktop is not replaced by the terminal behind the user's back;
    // chosen only because a display is there, the terminal does the run.
    if (frontend == Frontend::DesktopForced) return 1;
    std::fprintf(stderr, "xamo: warning: running in the terminal instead\n");
  }
#else
  (void)frontend;
#endif
  ConsoleUi ui;
  return RunForm(ui, args);
}

}  // namespace

int main(int argc, char** argv) {
  // Memory can run out before the run's own handling is in place (the arguments, the
  // front-end): that is said in the terminal's form for an error box, never by terminate.
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("error: ", stderr);
    std::fputs(kMemoryShortage, stderr);
    std::fputs("\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
  }
  return 1;
}
