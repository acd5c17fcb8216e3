// The desktop module's entry point (see app/DesktopModule.h).
#include <QApplication>
#include <string>
#include <type_traits>
#include <vector>

#include "app/DesktopModule.h"
#include "app/RunForm.h"
#include "ui/qt/QtUi.h"

extern "C" __attribute__((visibility("default"))) int xamo_qt_run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int app_argc = argc;  // QApplication keeps a reference to it
  QApplication app(app_argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InstallJapaneseTranslations();
  QtUi ui;
  return RunForm(ui, args);
}

static_assert(std::is_same_v<decltype(&xamo_qt_run), DesktopEntry>,
              "the entry point does not have the type the program calls");
