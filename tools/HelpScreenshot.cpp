// Renders the help window without a display and saves it as a PNG, so that the window's
// Japanese texts can be looked at. Built and run by tools/screenshot-help.sh.
#include <QApplication>
#include <cstdio>

#include "help/THelpForm.h"
#include "platform/Ui.h"

namespace {

// The window needs a front-end for its button; nothing is pressed here.
class SilentUi : public Ui {
 public:
  void ShowMessage(MsgKind, const std::string&) override {}
  int Ask(MsgKind, const std::string&) override { return kAnswerNo; }
  ProgressView& Progress() override { std::abort(); }
  void ProcessMessages() override {}
  int ShowMultiDialog(RunPlan&, CIni&, CMsg&, const std::string&) override { return kModalCancel; }
  void ShowHelp(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  SilentUi ui;
  THelpForm form("/home/user/xamo/Xamo.ini", ui);
  form.show();
  QApplication::processEvents();
  std::printf("caption: %s\n", form.windowTitle().toUtf8().constData());
  return form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
