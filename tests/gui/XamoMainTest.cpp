// The progress window during real runs: caption, bar, the label rule for long lines, the
// abort button, the boxes shown over the window, and how often the window repaints. The
// runs go through the desktop front-end offscreen; the settings turn the end message off.
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TXamoMain.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"
#include "ui/qt/QtUi.h"

namespace {

// A clock for the front-end's pump that moves on by step at every reading.
QtUi::Clock SteppingClock(std::chrono::milliseconds step) {
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  return [now, step] { return *now += step; };
}

// The desktop front-end with a hook into its message pump, where the test watches the
// window as the user would (after the labels were brought up to date) and may press the
// abort button. Its clock moves on by more than the pump interval at every reading, so
// every request to process messages is carried out.
class WatchedUi : public QtUi {
 public:
  WatchedUi() { SetClock(SteppingClock(kPumpInterval + std::chrono::milliseconds(1))); }
  void Pump() override {
    Window().ShowPendingLabels();
    if (onPump) onPump(Window());
    QtUi::Pump();
  }
  // No box may block an offscreen test: they are recorded and answered No.
  void ShowMessage(MsgKind, const std::string& text) override { boxes.push_back(text); }
  int Ask(MsgKind, const std::string& text) override {
    boxes.push_back(text);
    return kAnswerNo;
  }
  std::function<void(XamoMainWindow&)> onPump;
  std::vector<std::string> boxes;
};

QLabel* LabelOf(XamoMainWindow& w, const char* name) { return w.findChild<QLabel*>(name); }

// The progress window as the run drives it, with every label text the run sets recorded.
// Each time the bar moves on (once per line) the window's label widgets are compared with
// the last texts set: what the window shows when a line is done must be exact.
class CheckedView : public ProgressView {
 public:
  explicit CheckedView(XamoMainWindow& window) : window_(window) {}
  void SetCaption(const std::string& text) override { window_.SetCaption(text); }
  void SetBarMaximum(std::uint64_t maximum) override { window_.SetBarMaximum(maximum); }
  void SetBarPosition(std::uint64_t position) override {
    window_.SetBarPosition(position);
    Check();
  }
  std::uint64_t BarPosition() const override { return window_.BarPosition(); }
  void SetLabelText(int label, const std::string& text) override {
    window_.SetLabelText(label, text);
    last[static_cast<std::size_t>(label - 1)] = QString::fromStdString(text);
    ++texts_set;
  }
  void SetLabelVisible(int label, bool visible) override {
    window_.SetLabelVisible(label, visible);
  }
  void PlaceLabel2BesideLabel3() override { window_.PlaceLabel2BesideLabel3(); }
  void Show() override { window_.Show(); }
  void Hide() override {
    window_.Hide();
    Check();
  }
  bool IsVisible() const override { return window_.IsVisible(); }
  void SetAbortHandler(std::function<void()> handler) override {
    window_.SetAbortHandler(std::move(handler));
  }

  void Check() {
    ++checks;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "Label" + std::to_string(i + 1);
      const QString shown = LabelOf(window_, name.c_str())->text();
      if (!last[static_cast<std::size_t>(i)].isNull() &&
          shown != last[static_cast<std::size_t>(i)]) {
        mismatches.push_back(
            QString("%1 shows %2, last set %3")
                .arg(QString::fromStdString(name), shown, last[static_cast<std::size_t>(i)]));
      }
    }
  }

  std::array<QString, 3> last;
  int texts_set = 0;
  int checks = 0;
  QStringList mismatches;

 private:
  XamoMainWindow& window_;
};

std::string SettingsText(const std::string& message, const std::string& file = "") {
  return "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nINBUF=16\r\nOUTBUF=16\r\n" + file +
         "[Format]\r\nDICT_DLMT=,\r\n[Message]\r\nEND=OFF\r\n" + message;
}

// Runs the settings dir/x.ini from inside dir, where its relative names point.
int Run(WatchedUi& ui, const TempDir& dir) {
  QString previous = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.Path()));
  TXamoMain form(ui, FileSystem::Default(Charset::Cp932()), {"x.ini"});
  int code = form.FormCreate();
  QDir::setCurrent(previous);
  return code;
}

}  // namespace

class XamoMainTest : public QObject {
  Q_OBJECT

 private slots:
  void controls();
  void barFollowsLineLengths();
  void progressOffNeverShowsTheWindow();
  void showCountOffKeepsLabelsHidden();
  void longLineThreshold_data();
  void longLineThreshold();
  void abortDuringLongLine();
  void closeRequestActsAsAbort();
  void labelsExactAtLineEnds_data();
  void labelsExactAtLineEnds();
  void captionWidensTheWindow_data();
  void captionWidensTheWindow();
};

void XamoMainTest::controls() {
  XamoMainWindow w;
  QCOMPARE(w.objectName(), QString("XamoMain"));
  QCOMPARE(w.size(), QSize(271, 75));
  auto* button = w.findChild<QPushButton*>("Button1");
  QVERIFY(button != nullptr);
  QCOMPARE(button->text(), QString::fromUtf8("中止"));
  QVERIFY(w.findChild<QProgressBar*>("ProgressBar1") != nullptr);
  for (const char* name : {"Label1", "Label2", "Label3"}) {
    QVERIFY2(LabelOf(w, name) != nullptr, name);
    QVERIFY(!LabelOf(w, name)->isVisible());
  }
  QCOMPARE(LabelOf(w, "Label2")->alignment() & Qt::AlignRight, Qt::AlignRight);
  QCOMPARE(LabelOf(w, "Label3")->alignment() & Qt::AlignRight, Qt::AlignRight);
  // The frame asks for a title alone: no close, minimise or maximise button, no system menu.
  const Qt::WindowFlags flags = w.windowFlags();
  QVERIFY(flags & Qt::CustomizeWindowHint);
  QVERIFY(flags & Qt::WindowTitleHint);
  for (Qt::WindowType hint :
       {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
        Qt::WindowSystemMenuHint, Qt::WindowContextHelpButtonHint}) {
    QVERIFY2(!(flags & hint), qPrintable(QString::number(hint, 16)));
  }
}

void XamoMainTest::barFollowsLineLengths() {
  TempDir dir;
  std::string input;
  for (int i = 0; i < 10; ++i) input += "0123456789\r\n";
  WriteBytes(dir / "in.txt", input);
  WriteBytes(dir / "dict.txt", "1,one\r\n");
  WriteBytes(dir / "x.ini", SettingsText(""));
  WatchedUi ui;
  bool shown_during_run = false;
  QString caption;
  ui.onPump = [&](XamoMainWindow& w) {
    shown_during_run = shown_during_run || w.isVisible();
    caption = w.windowTitle();
  };
  QCOMPARE(Run(ui, dir), 0);
  auto* bar = ui.Window().findChild<QProgressBar*>("ProgressBar1");
  QCOMPARE(bar->maximum(), 120);
  QCOMPARE(bar->value(), 100);
  QVERIFY(shown_during_run);
  QCOMPARE(caption, QString::fromUtf8("[Xamo M1] in.txtを置換中..."));
  QVERIFY(!ui.Window().isVisible());  // hidden at the end of the run
}

void XamoMainTest::progressOffNeverShowsTheWindow() {
  TempDir dir;
  WriteBytes(dir / "in.txt", std::string(5000, 'a') + "\r\nb\r\n");
  WriteBytes(dir / "dict.txt", "a,b\r\n");
  WriteBytes(dir / "x.ini", SettingsText("PROGRESS=OFF\r\nSHOWCOUNT=0\r\n"));
  WatchedUi ui;
  bool ever_shown = false;
  ui.onPump = [&](XamoMainWindow& w) { ever_shown = ever_shown || w.isVisible(); };
  QCOMPARE(Run(ui, dir), 0);
  QVERIFY(!ever_shown);
  QVERIFY(!ui.Window().isVisible());
  QCOMPARE(ReadBytes(dir / "out.txt"), std::string(5000, 'b') + "\r\nb\r\n");
}

void XamoMainTest::showCountOffKeepsLabelsHidden() {
  TempDir dir;
  WriteBytes(dir / "in.txt", std::string(5000, 'a') + "\r\n" + std::string(5000, 'a') + "\r\n");
  WriteBytes(dir / "dict.txt", "a,b\r\n");
  WriteBytes(dir / "x.ini", SettingsText("SHOWCOUNT=-1\r\n"));
  WatchedUi ui;
  bool label_shown = false;
  ui.onPump = [&](XamoMainWindow& w) {
    for (const char* name : {"Label1", "Label2", "Label3"})
      label_shown = label_shown || LabelOf(w, name)->isVisible();
  };
  QCOMPARE(Run(ui, dir), 0);
  QVERIFY(!label_shown);
  QCOMPARE(ui.Window().findChild<QProgressBar*>("ProgressBar1")->value(), 10000);
}

void XamoMainTest::longLineThreshold_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("isLong");
  QTest::addColumn<QString>("label1");
  QTest::addColumn<QString>("figure");  // Label2 + Label3 as they read together
  QTest::newRow("mode 1, exactly 1 KB") << 1 << 1024 << false << ""
                                        << "";
  QTest::newRow("mode 1, one byte more") << 1 << 1025 << true << "Line: 2"
                                         << "0 / 2";
  QTest::newRow("mode 3, one byte more") << 3 << 1025 << true << "Line: 2"
                                         << "0 / 2";
  QTest::newRow("mode 2, exactly 1 KB") << 2 << 1024 << false << ""
                                        << "";
  QTest::newRow("mode 2, one byte more") << 2 << 1025 << true << "Line: 2"
                                         << "0";
}

void XamoMainTest::longLineThreshold() {
  QFETCH(int, mode);
  QFETCH(int, length);
  QFETCH(bool, isLong);
  QFETCH(QString, label1);
  QFETCH(QString, figure);
  TempDir dir;
  WriteBytes(dir / "in.txt",
             "short\r\n" + std::string(static_cast<std::size_t>(length), 'a') + "\r\nshort\r\n");
  WriteBytes(dir / "dict.txt", "a,b\r\nz,y\r\n");
  WriteBytes(dir / "x.ini",
             SettingsText("SHOWCOUNT=1\r\n", "MODE=" + std::to_string(mode) + "\r\n"));
  WatchedUi ui;
  bool saw_long = false;
  QString first_label1, first_figure;
  ui.onPump = [&](XamoMainWindow& w) {
    if (!saw_long && LabelOf(w, "Label1")->isVisible()) {
      saw_long = true;
      first_label1 = LabelOf(w, "Label1")->text();
      QLabel* l2 = LabelOf(w, "Label2");
      QLabel* l3 = LabelOf(w, "Label3");
      first_figure = (l2->isVisible() ? l2->text() : QString()) + l3->text();
      if (l2->isVisible()) {
        // Label2 ends just left of Label3, so the two read as one figure.
        QVERIFY(l2->geometry().right() < l3->geometry().left());
        QVERIFY(l3->geometry().left() - l2->geometry().right() <= 3);
      }
    }
  };
  QCOMPARE(Run(ui, dir), 0);
  QCOMPARE(saw_long, isLong);
  if (isLong) {
    QCOMPARE(first_label1, label1);
    QCOMPARE(first_figure, figure);
  }
}

void XamoMainTest::abortDuringLongLine() {
  TempDir dir;
  const std::string input = "first\r\n" + std::string(4000, 'a') + "b\r\nlast\r\n";
  WriteBytes(dir / "in.txt", input);
  WriteBytes(dir / "dict.txt", "a,x\r\nb,y\r\n");
  WriteBytes(dir / "x.ini",
             "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=in.txt\r\nINBUF=16\r\nOUTBUF=16\r\n"
             "[Format]\r\nDICT_DLMT=,\r\n[Message]\r\nEND=OFF\r\nSHOWCOUNT=1\r\n");
  WatchedUi ui;
  std::vector<QString> entries_shown;
  bool hidden_at_once = false;
  ui.onPump = [&](XamoMainWindow& w) {
    QLabel* l2 = LabelOf(w, "Label2");
    if (!LabelOf(w, "Label1")->isVisible() || l2->text().isEmpty()) return;
    entries_shown.push_back(l2->text());
    if (entries_shown.size() == 1) {
      // Clicked through the window system, as a user clicks.
      auto* button = w.findChild<QPushButton*>("Button1");
      QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        button->mapTo(&w, button->rect().center()));
      hidden_at_once = !w.isVisible();
    }
  };
  QCOMPARE(Run(ui, dir), 1);
  QVERIFY(hidden_at_once);
  // The engine stopped before the next entry it would have tried.
  QCOMPARE(entries_shown, std::vector<QString>{"0"});
  QCOMPARE(ReadBytes(dir / "in.txt"), input);
  QDir folder(QString::fromStdString(dir.Path()));
  QCOMPARE(folder.entryList(QDir::Files).join(","), QString("dict.txt,in.txt,x.ini"));
}

// A close request from the window manager (Alt+F4, or a close button the window manager draws
// all the same) during a run in place: it ends the run as the abort button does, the input
// untouched and no temporary file left.
void XamoMainTest::closeRequestActsAsAbort() {
  TempDir dir;
  const std::string input = "first\r\n" + std::string(4000, 'a') + "b\r\nlast\r\n";
  WriteBytes(dir / "in.txt", input);
  WriteBytes(dir / "dict.txt", "a,x\r\nb,y\r\n");
  WriteBytes(dir / "x.ini",
             "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=in.txt\r\nINBUF=16\r\nOUTBUF=16\r\n"
             "[Format]\r\nDICT_DLMT=,\r\n[Message]\r\nEND=OFF\r\nSHOWCOUNT=1\r\n");
  WatchedUi ui;
  int requests = 0;
  bool hidden_at_once = false;
  ui.onPump = [&](XamoMainWindow& w) {
    if (requests > 0 || !LabelOf(w, "Label1")->isVisible()) return;
    ++requests;
    // Sent to the window as the window system delivers the window manager's request.
    QCloseEvent close;
    QApplication::sendEvent(w.windowHandle(), &close);
    hidden_at_once = !w.isVisible();
  };
  QCOMPARE(Run(ui, dir), 1);
  QCOMPARE(requests, 1);
  QVERIFY(hidden_at_once);
  QVERIFY(ui.boxes.empty());
  QCOMPARE(ReadBytes(dir / "in.txt"), input);
  QDir folder(QString::fromStdString(dir.Path()));
  QCOMPARE(folder.entryList(QDir::Files).join(","), QString("dict.txt,in.txt,x.ini"));
}

void XamoMainTest::labelsExactAtLineEnds_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("label2");  // what the labels show after the last line
  QTest::addColumn<QString>("label3");
  QTest::addColumn<int>("textsSet");  // how many label texts the run sets
  // Four long lines: three texts when a line begins, then one per entry tried (mode 1:
  // only "a" occurs; mode 3: both) and the count at the end, or one per position where
  // an entry may begin (mode 2: 1500 per line).
  QTest::newRow("mode 1") << 1 << "2"
                          << " / 2" << 4 * (3 + 1 + 1);
  // The last position where an entry may begin: the last "a" of the line.
  QTest::newRow("mode 2") << 2 << ""
                          << "2998" << 4 * (3 + 1500);
  QTest::newRow("mode 3") << 3 << "2"
                          << " / 2" << 4 * (3 + 2 + 1);
}

// Labels are set at every entry or position of a long line, but the window repaints only
// every 30 ms. With a clock that stands still the toolkit is asked once; still, the labels
// must show the exact last values of every line.
void XamoMainTest::labelsExactAtLineEnds() {
  QFETCH(int, mode);
  QFETCH(QString, label2);
  QFETCH(QString, label3);
  QFETCH(int, textsSet);
  TempDir dir;
  std::string long_line;
  for (int i = 0; i < 1500; ++i) long_line += "ax";
  WriteBytes(dir / "in.txt", long_line + "\r\nshort\r\n" + long_line + "\r\n" + long_line +
                                 "x\r\nshort\r\n" + long_line + "\r\n");
  WriteBytes(dir / "dict.txt", "a,b\r\nq,r\r\n");
  WriteBytes(dir / "x.ini",
             SettingsText("SHOWCOUNT=1\r\n", "MODE=" + std::to_string(mode) + "\r\n"));

  struct FrozenUi : WatchedUi {
    FrozenUi() : view(Window()) {
      SetClock([] { return std::chrono::steady_clock::time_point{}; });
    }
    ProgressView& Progress() override { return view; }
    CheckedView view;
  } ui;
  int pumps = 0;
  ui.onPump = [&](XamoMainWindow&) { ++pumps; };
  QCOMPARE(Run(ui, dir), 0);
  QVERIFY2(ui.view.mismatches.isEmpty(), qPrintable(ui.view.mismatches.join("\n")));
  QCOMPARE(ui.view.checks, 8);  // the start of the file, six lines and the end of the run
  QCOMPARE(pumps, 1);
  QCOMPARE(ui.view.texts_set, textsSet);
  XamoMainWindow& w = ui.Window();
  QCOMPARE(LabelOf(w, "Label1")->text(), QString("Line: 6"));
  QCOMPARE(LabelOf(w, "Label2")->text(), label2);
  QCOMPARE(LabelOf(w, "Label3")->text(), label3);
  std::string replaced = long_line;
  for (char& c : replaced) c = c == 'a' ? 'b' : c;
  QCOMPARE(ReadBytes(dir / "out.txt"), replaced + "\r\nshort\r\n" + replaced + "\r\n" + replaced +
                                           "x\r\nshort\r\n" + replaced + "\r\n");
}

void XamoMainTest::captionWidensTheWindow_data() {
  QTest::addColumn<QString>("fileName");
  QTest::newRow("short name keeps the designed width") << "in.txt";
  QTest::newRow("20 Japanese characters")
      << QString::fromUtf8("長い日本語のファイル名を付けた入力データ.txt");
  QTest::newRow("longer than half the screen") << QString(300, QChar('n')) + ".txt";
}

// The title bar must show the file being replaced: the window grows to fit its caption, up
// to half the screen, and the controls keep their places in the middle.
void XamoMainTest::captionWidensTheWindow() {
  QFETCH(QString, fileName);
  XamoMainWindow w;
  auto* button = w.findChild<QPushButton*>("Button1");
  auto* bar = w.findChild<QProgressBar*>("ProgressBar1");
  const QString caption = "[Xamo M1] " + fileName + QString::fromUtf8("を置換中...");
  w.SetCaption(caption.toStdString());
  w.Show();
  QCOMPARE(w.windowTitle(), caption);

  QFont title_font = QApplication::font();
  title_font.setBold(true);
  const int needed = QFontMetrics(title_font).horizontalAdvance(caption);
  const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  QCOMPARE(w.height(), 75);
  QVERIFY(w.width() >= 271);
  QVERIFY(w.width() <= std::max(271, half));
  if (needed + 100 <= half)
    QVERIFY2(w.width() >= needed + 100, qPrintable(QString::number(w.width())));
  if (needed > half) QCOMPARE(w.width(), half);
  if (needed + 120 <= 271) QCOMPARE(w.width(), 271);

  // The designed layout, centred.
  const int left = (w.width() - 271) / 2;
  QCOMPARE(button->mapTo(&w, QPoint(0, 0)), QPoint(left + 101, 44));
  QCOMPARE(bar->mapTo(&w, QPoint(0, 0)), QPoint(left + 12, 16));
  QCOMPARE(bar->size(), QSize(244, 16));
  // Centred on the screen.
  const QPoint screen_centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  QVERIFY((w.frameGeometry().center() - screen_centre).manhattanLength() <= 8);
}

QTEST_MAIN(XamoMainTest)
#include "XamoMainTest.moc"
