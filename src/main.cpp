// Process entry: catches the termination signals for the whole run, answers --help,
// --version and usage errors, picks the front-end, runs the main form and returns its exit
// code. The desktop front-end is a module loaded only when it is wanted
// (app/DesktopModule.h), so that a run in the terminal loads no toolkit library.
//
// A run that the command line's options started and a termination signal stopped ends by
// that signal once it has cleaned up, so that a shell loop or a script sees it; a run of
// the plain command line (`xamo`, `xamo SETTINGS.ini`) ends with exit code 1 as after the
// abort button.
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
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/MemoryShortage.h"
#include "platform/SettingsFolder.h"
#include "platform/TerminationSignals.h"
#include "platform/WorkingFolder.h"
#include "ui/console/ConsoleUi.h"

#ifdef XAMO_GUI
#include "platform/ProgramModule.h"
#endif

namespace {

using commandline::JobKind;
using commandline::Options;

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
enum class Desktop {
  kRan,        // *exit_code is the run's
  kNoModule,   // the module is missing or cannot be loaded (said)
  kNoDisplay,  // the display cannot be opened (said, and that the terminal takes over)
};

// Runs the desktop module when it is there and the display opens, saying on standard
// error why not otherwise.
Desktop RunDesktop(int argc, char** argv, const Options& options, bool forced, int* exit_code) {
  const std::vector<std::string> candidates =
      programmodule::CandidatesForThisProgram(kDesktopModuleFile);
  programmodule::Entry entry = programmodule::Load(candidates, kDesktopEntryName);
  if (entry.address == nullptr) {
    if (!entry.found && !forced) {
      std::fputs("xamo: the desktop front-end is not installed (package xamo-desktop)\n", stderr);
    } else {
      std::fprintf(stderr, "xamo: cannot load the desktop front-end %s: %s\n", kDesktopModuleFile,
                   entry.error.c_str());
    }
    return Desktop::kNoModule;
  }
  // The toolkit ends the process when it cannot open the display: asked first.
  programmodule::Entry check = programmodule::Load(candidates, kDesktopCheckName);
  char reason[1024] = "";
  if (check.address != nullptr &&
      !reinterpret_cast<DesktopCheck>(check.address)(reason, sizeof reason)) {
    if (forced) {
      std::fprintf(stderr, "xamo: %s\n", reason);
    } else {
      std::fprintf(stderr, "xamo: warning: %s; running in the terminal instead\n", reason);
    }
    return Desktop::kNoDisplay;
  }
  *exit_code = reinterpret_cast<DesktopEntry>(entry.address)(argc, argv, &options);
  return Desktop::kRan;
}
#endif

// The run in the front-end it calls for. A job without a settings file always runs in the
// terminal.
int Run(int argc, char** argv, const Options& options) {
  const Frontend frontend = options.kind == JobKind::kFiles ? Frontend::Console : ChooseFrontend();
#ifdef XAMO_GUI
  if (frontend != Frontend::Console) {
    int exit_code = 1;
    const bool forced = frontend == Frontend::DesktopForced;
    const Desktop desktop = RunDesktop(argc, argv, options, forced, &exit_code);
    if (desktop == Desktop::kRan) return exit_code;
    // Asked for by name, the desktop is not replaced by the terminal behind the user's back;
    // chosen only because a display is there, the terminal does the run.
    if (forced) return 1;
    if (desktop == Desktop::kNoModule) {
      std::fprintf(stderr, "xamo: warning: running in the terminal instead\n");
    }
  }
#else
  (void)argc;
  (void)argv;
  (void)frontend;
#endif
  ConsoleUi ui;
  // Names are CP932 until the settings name the run's character set.
  return RunForm(ui, FileSystem::Default(Charset::Cp932()), options);
}

// --relative-to-settings: the settings file gets its absolute name, and its folder becomes
// the working folder before anything is read. False after saying why not.
bool EnterSettingsFolder(Options* options) {
  std::string folder;
  if (options->settings.empty()) {
    // The folder's name as the operating system has it.
    folder = settingsfolder::Get(Charset::Utf8());
  } else {
    options->settings = workingfolder::Absolute(options->settings);
    folder = options->settings.substr(0, options->settings.rfind('/') + 1);
  }
  std::string why;
  if (workingfolder::Enter(folder, &why)) return true;
  std::fprintf(stderr, "xamo: cannot enter the folder of the settings file %s: %s\n",
               folder.c_str(), why.c_str());
  return false;
}

int Main(int argc, char** argv) {
  // From here to the end a signal only asks the run to stop (platform/TerminationSignals.h).
  termsignals::Catch();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const commandline::Request request = commandline::Parse(args);
  if (request != commandline::Request::Run) return commandline::Answer(request);

  const bool japanese = commandline::EnvironmentPrefersJapanese();
  commandline::Parsed parsed = commandline::ParseOptions(args, japanese);
  switch (parsed.outcome) {
    case commandline::Parsed::Outcome::kHelp:
      return commandline::Answer(commandline::Request::Help);
    case commandline::Parsed::Outcome::kVersion:
      return commandline::Answer(commandline::Request::Version);
    case commandline::Parsed::Outcome::kUsageError:
      return commandline::AnswerUsageError(parsed.error, japanese);
    case commandline::Parsed::Outcome::kRun:
      break;
  }
  Options& options = parsed.options;
  if (options.relative_to_settings && !EnterSettingsFolder(&options)) return 1;
  // Where the run may end at once on a signal, the plain command line ends with 1 as after
  // the abort button.
  if (options.kind == JobKind::kPlain) termsignals::SetExitCodeAtOnce(1);

  const int exit_code = Run(argc, argv, options);
  if (options.kind != JobKind::kPlain) {
    if (const int sig = termsignals::Caught()) {
      std::fflush(nullptr);
      termsignals::EndBySignal(sig);
    }
  }
  return exit_code;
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
