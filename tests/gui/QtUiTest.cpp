// The desktop front-end's own boxes, not stand-ins: questions and errors shown during a real
// pass over the progress window, answered from the keyboard or the mouse while the window's
// abort button stays out of reach; the window a box belongs to; and how often the toolkit is
// asked to process events.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/RunPlan.h"
#include "app/TXamoMain.h"
#include "multi/TMultiForm.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/TempDir.h"
#include "ui/qt/QtUi.h"

namespace {

using std::chrono::milliseconds;

// What the test saw of one box while it was open.
struct SeenBox {
  QString text;
  bool progressVisible = false;
  bool enabled = false;
  QString owner;                // the object name of the window the box belongs to
  QPoint ownerCentre;           // where that window was
  QPoint centre;                // where the box was
  bool abortReachable = false;  // the progress window took a click on its abort button
  bool stuck = false;           // the answer did not close the box
};

// Clicks at a point of a top-level window the way the window system delivers a click, so
// that a window blocked by a modal box does not receive it.
void ClickInWindow(QWidget* window, QWidget* target) {
  const QPoint at = target->mapTo(window, target->rect().center());
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// Watches for modal boxes while a run goes on (boxes run their own event loop, so the
// watch is a timer) and answers each one by what answer does once the test looked at it.
class BoxWatch {
 public:
  BoxWatch(QtUi& ui, std::function<void(QMessageBox*)> answer)
      : ui_(ui), answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  std::vector<SeenBox> seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Boxes live on the stack: the next one may well have the same address.
    if (box->property("seen").toBool()) {
      // A box that its answer did not close within a second is closed (as No), so that
      // the run ends and the test can fail instead of hanging.
      const int polls = box->property("polls").toInt() + 1;
      box->setProperty("polls", polls);
      if (polls > 200) {
        seen.back().stuck = true;
        box->reject();
      }
      return;
    }
    box->setProperty("seen", true);
    XamoMainWindow& window = ui_.Window();
    SeenBox s;
    s.text = box->text();
    s.progressVisible = window.isVisible();
    s.enabled =
        box->isEnabled() && box->defaultButton() != nullptr && box->defaultButton()->isEnabled();
    if (QWidget* owner = box->parentWidget()) {
      s.owner = owner->objectName();
      s.ownerCentre = owner->geometry().center();
    }
    s.centre = box->geometry().center();
    if (s.progressVisible) {
      // The abort button must not take a click while the box is open.
      ClickInWindow(&window, window.findChild<QPushButton*>("Button1"));
      s.abortReachable = !window.isVisible();
    }
    seen.push_back(s);
    answer_(box);
  }

  QtUi& ui_;
  std::function<void(QMessageBox*)> answer_;
  QTimer timer_;
};

// Runs the settings dir/x.ini from inside dir, where its relative names point.
int Run(QtUi& ui, const TempDir& dir) {
  QString previous = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.Path()));
  TXamoMain form(ui, FileSystem::Default(Charset::Cp932()), {"x.ini"});
  int code = form.FormCreate();
  QDir::setCurrent(previous);
  return code;
}

// A clock that moves on by step at every reading.
QtUi::Clock SteppingClock(milliseconds step) {
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  return [now, step] { return *now += step; };
}

// The front-end with its pump counted.
class CountingUi : public QtUi {
 public:
  void Pump() override {
    ++pumps;
    QtUi::Pump();
  }
  int pumps = 0;
};

}  // namespace

class QtUiTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesDuringRun_data();
  void boxesDuringRun();
  void boxesBelongToTheOpenDialog();
  void pumpAtMostEveryInterval();
};

void QtUiTest::boxesDuringRun_data() {
  QTest::addColumn<bool>("dictionaryError");
  QTest::addColumn<int>("key");  // 0: a mouse click on the default button
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("code");
  QTest::addColumn<QStringList>("texts");  // a part of each box's text, in order
  const QString in = QString::fromUtf8("【入力】");
  const QString out = QString::fromUtf8("【出力】");
  const QStringList input = {in, in, out};
  const QStringList dictionary = {QString::fromUtf8("dict.txtの2行目にエラーがあります")};
  // A line of 3000 bytes in 1 KB buffers: two questions for the input buffer, each for 1 KB
  // more, then one for the output buffer.
  QTest::newRow("input question, Enter") << false << int(Qt::Key_Return) << 0 << 0 << input;
  QTest::newRow("input question, y") << false << int(Qt::Key_Y) << 0 << 0 << input;
  QTest::newRow("input question, Alt+Y")
      << false << int(Qt::Key_Y) << int(Qt::AltModifier) << 0 << input;
  QTest::newRow("input question, click") << false << 0 << 0 << 0 << input;
  QTest::newRow("input question, Escape is No")
      << false << int(Qt::Key_Escape) << 0 << 1 << QStringList{in};
  QTest::newRow("dictionary error, Enter") << true << int(Qt::Key_Return) << 0 << 1 << dictionary;
  QTest::newRow("dictionary error, click") << true << 0 << 0 << 1 << dictionary;
}

void QtUiTest::boxesDuringRun() {
  QFETCH(bool, dictionaryError);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, code);
  QFETCH(QStringList, texts);
  TempDir dir;
  const std::string long_line = std::string(2999, 'a') + "b";
  WriteBytes(dir / "in.txt", "ab\r\n" + long_line + "\r\nb\r\n");
  WriteBytes(dir / "dict.txt", dictionaryError ? "b,c\r\nno delimiter\r\n" : "b,c\r\n");
  WriteBytes(dir / "x.ini",
             "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nINBUF=1\r\nOUTBUF=1\r\n"
             "[Format]\r\nDICT_DLMT=,\r\n[Message]\r\nEND=OFF\r\nPROGRESS=ON\r\n");
  QtUi ui;
  BoxWatch watch(ui, [&](QMessageBox* box) {
    if (key == 0) {
      ClickInWindow(box, box->defaultButton());
    } else {
      QTest::keyClick(box->windowHandle(), static_cast<Qt::Key>(key),
                      static_cast<Qt::KeyboardModifiers>(modifiers));
    }
  });
  QCOMPARE(Run(ui, dir), code);

  QCOMPARE(watch.seen.size(), static_cast<std::size_t>(texts.size()));
  for (std::size_t i = 0; i < watch.seen.size(); ++i) {
    const SeenBox& s = watch.seen[i];
    QVERIFY2(s.text.contains(texts[static_cast<qsizetype>(i)]), qPrintable(s.text));
    QVERIFY(s.progressVisible);
    QVERIFY(s.enabled);
    QCOMPARE(s.owner, QString("XamoMain"));
    QVERIFY(!s.abortReachable);
    QVERIFY(!s.stuck);
  }
  if (code == 0)
    QCOMPARE(ReadBytes(dir / "out.txt"), "ac\r\n" + long_line.substr(0, 2999) + "c\r\nc\r\n");
}

// Boxes raised from the multi-file dialog open over it, not in the middle of the screen.
void QtUiTest::boxesBelongToTheOpenDialog() {
  QtUi ui;
  CMsg msg(&ui);
  CIni settings(&msg);
  settings.InPath = "/nowhere/in.txt";
  settings.DictPath = "/nowhere/dict.txt";
  settings.OutPath = "/nowhere/out.txt";
  RunPlan plan;
  TMultiForm* form = nullptr;
  QTimer open;
  QObject::connect(&open, &QTimer::timeout, [&] {
    form = qobject_cast<TMultiForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    open.stop();
    form->ReportDialogError(DialogError::kNoInput, "");
    form->Button4->click();
  });
  open.start(5);
  BoxWatch watch(ui,
                 [](QMessageBox* box) { QTest::keyClick(box->windowHandle(), Qt::Key_Return); });
  QCOMPARE(ui.ShowMultiDialog(plan, settings, msg, "/nowhere/Xamo.ini"), kModalCancel);
  QCOMPARE(watch.seen.size(), std::size_t{1});
  const SeenBox& s = watch.seen.front();
  QCOMPARE(s.text, QString::fromUtf8("少なくとも１つは入力ファイルを指定してください"));
  QCOMPARE(s.owner, QString("MultiForm"));
  QVERIFY(s.enabled);
  QVERIFY2((s.centre - s.ownerCentre).manhattanLength() < 40,
           qPrintable(QString("box centre %1,%2").arg(s.centre.x()).arg(s.centre.y())));
}

void QtUiTest::pumpAtMostEveryInterval() {
  struct Case {
    int step_ms;
    int calls;
    int pumps;
  };
  const Case cases[] = {
      {0, 1000, 1},  // a clock that stands still: only the first request is carried out
      {10, 30, 10},  // every third request once 30 ms have passed
      {31, 20, 20},  // every request when each comes after the interval
  };
  for (const Case& c : cases) {
    CountingUi ui;
    ui.SetClock(SteppingClock(milliseconds(c.step_ms)));
    for (int i = 0; i < c.calls; ++i) ui.ProcessMessages();
    QCOMPARE(ui.pumps, c.pumps);
  }
}

QTEST_MAIN(QtUiTest)
#include "QtUiTest.moc"
