// Process entry: answers --help and --version, picks the front-end, runs the main form and
// returns its exit code.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/TXamoMain.h"
#include "platform/FileSystem.h"
#include "ui/console/ConsoleUi.h"

#ifdef XAMO_GUI
#include <QApplication>

#include "ui/qt/QtUi.h"
#endif

namespace {

bool WantsQt() {
  const char* forced = std::getenv("XAMO_UI");
  if (forced != nullptr && std::strcmp(forced, "console") == 0) return false;
  if (forced != nullptr && std::strcmp(forced, "qt") == 0) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}

// Runs the main form. An error that no step of the run catches is shown in an error box
// with its text, and the run ends with exit code 1.
int RunForm(Ui& ui, const std::vector<std::string>& args) {
  try {
    TXamoMain form(ui, FileSystem::Default(), args);
    return form.FormCreate();
  } catch (const std::exception& e) {
    ui.ShowMessage(MsgKind::Error, e.what());
  } catch (...) {
    ui.ShowMessage(MsgKind::Error, "unknown error");
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const commandline::Request request = commandline::Parse(args);
  if (request != commandline::Request::Run) return commandline::Answer(request);
#ifdef XAMO_GUI
  if (WantsQt()) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    InstallJapaneseTranslations();
    QtUi ui;
    return RunForm(ui, args);
  }
#else
  (void)WantsQt;
#endif
  ConsoleUi ui;
  return RunForm(ui, args);
}
