// The desktop module's entry points (see app/DesktopModule.h).
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <string>
#include <type_traits>

#include "app/CommandLine.h"
#include "app/DesktopModule.h"
#include "app/RunForm.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/TerminationSignals.h"
#include "ui/look/DesktopLook.h"
#include "ui/qt/DisplayCheck.h"
#include "ui/qt/QtUi.h"

namespace {

// How often a termination signal is looked for while a box or a dialog waits for the user.
constexpr int kSignalWatchMs = 50;

}  // namespace

extern "C" __attribute__((visibility("default"))) bool xamo_qt_display_ready(char* reason,
                                                                             std::size_t size) {
  const std::string problem = displaycheck::Problem();
  if (problem.empty()) return true;
  if (size > 0) std::snprintf(reason, size, "%s", problem.c_str());
  return false;
}

extern "C" __attribute__((visibility("default"))) int xamo_qt_run(
    int argc, char** argv, const commandline::Options* options) {
  int app_argc = argc;  // QApplication keeps a reference to it
  QApplication app(app_argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InstallJapaneseTranslations();
  desktoplook::Install();
  // A termination signal that arrives while a box or a dialog waits closes it as its escape
  // would (No, cancel), so the run goes on to its next abort test and ends.
  QTimer signal_watch;
  QObject::connect(&signal_watch, &QTimer::timeout, [] {
    if (termsignals::Caught() == 0) return;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  signal_watch.start(kSignalWatchMs);
  QtUi ui;
  // Names are CP932 until the settings name the run's character set.
  return RunForm(ui, FileSystem::Default(Charset::Cp932()), *options);
}

static_assert(std::is_same_v<decltype(&xamo_qt_run), DesktopEntry>,
              "the entry point does not have the type the program calls");
static_assert(std::is_same_v<decltype(&xamo_qt_display_ready), DesktopCheck>,
              "the display check does not have the type the program calls");
