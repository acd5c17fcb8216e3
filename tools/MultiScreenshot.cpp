// Renders the multi-file dialog without a display and saves one PNG per page, so that its
// Japanese captions and layout can be looked at. Built and run by tools/screenshot-multi.sh.
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <cstdio>
#include <string>

#include "app/RunPlan.h"
#include "multi/TListBoxD.h"
#include "multi/TMultiForm.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "ui/console/ConsoleUi.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_PREFIX\n", argv[0]);
    return 2;
  }
  ConsoleUi ui;
  CMsg msg(&ui);
  CIni settings(&msg);
  settings.InPath = "/home/user/xamo/data/sample.txt";
  settings.DictPath = "/home/user/xamo/data/sample_dict.txt";
  settings.OutPath = "/home/user/xamo/data/sample_out.txt";
  RunPlan plan;

  TMultiForm form(plan, settings, msg, "/home/user/xamo/Xamo.ini");
  for (int i = 1; i <= 14; ++i) {
    form.ListBoxD1->AddEntry("/home/user/xamo/data/input file number " + std::to_string(i) +
                             " with a rather long name that needs scrolling sideways.txt");
  }
  form.RefreshCounters();
  form.show();
  bool saved = true;
  for (int page = 0; page < 4; ++page) {
    form.PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    const QString out = QString::fromLocal8Bit(argv[1]) + QString("-%1.png").arg(page + 1);
    saved = form.grab().save(out, "PNG") && saved;
    std::printf("saved %s\n", out.toLocal8Bit().constData());
  }
  // The context menu of the input list, with one entry selected.
  form.PageControl1->setCurrentIndex(0);
  form.ListBoxD1->setCurrentRow(1);
  form.ListBoxContextPopup(form.ListBoxD1, QPoint(20, 20));
  QApplication::processEvents();
  const QString menu = QString::fromLocal8Bit(argv[1]) + "-menu.png";
  saved = form.PopupMenu1->grab().save(menu, "PNG") && saved;
  std::printf("saved %s\n", menu.toLocal8Bit().constData());
  std::printf("caption: %s\n", form.windowTitle().toUtf8().constData());
  return saved ? 0 : 1;
}
