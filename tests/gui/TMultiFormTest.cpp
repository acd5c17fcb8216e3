// The multi-file dialog: its controls and captions, the list pages, list files, the output
// page with the run check, the settings page, and start-up showing it. Messages go to a
// scripted front-end and the file boxes, the folder box and opening files to a fake desktop,
// so nothing modal ever blocks.
#include "multi/TMultiForm.h"

#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/RunPlan.h"
#include "app/TXamoMain.h"
#include "multi/TListBoxD.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"
#include "ui/qt/QtUi.h"

namespace {

using Names = std::vector<std::string>;
using Filters = std::vector<std::pair<std::string, std::string>>;

// Message text shared by two rows of runCheckMessages_data: the asterisk in the folder and the
// semicolon in the prefix. It is kept as UTF-8 bytes and turned into a QString through Q, so the
// compared text matches what the form reports byte for byte.
const std::string kMessage13 = "フォルダ名・ファイル名に \\ / : , ; * ? \" < > | は使えません";

// The desktop, scripted: each box returns what the test queued, and every call is recorded.
class FakeShell : public DesktopShell {
 public:
  // Records the filters and the multiple-selection flag, counts the call, and hands back whatever
  // nextOpen holds. Both files and error come from that one member, so a test queues either a list
  // of names or a FileBoxError before clicking. openCalls lets addFilesBoxFailures confirm that
  // the box was asked exactly once.
  FileBoxResult OpenFiles(QWidget*, const std::vector<Filter>& filters, bool multiple) override {
    openFilters = Copy(filters);
    openMultiple = multiple;
    ++openCalls;
    return nextOpen;
  }
  // Returns nextSave as queued. An empty string stands for a cancelled box, which
  // listFileRoundTrip uses to show that nothing gets written. The filters and the default suffix
  // are kept so the test can compare them.
  std::string SaveFile(QWidget*, const std::vector<Filter>& filters,
                       const char* default_suffix) override {
    saveFilters = Copy(filters);
    saveSuffix = default_suffix;
    return nextSave;
  }
  // An empty nextFolder acts as a cancelled box: it returns false and leaves *folder as it was.
  // Otherwise it writes the queued folder and returns true. The title and the start folder are
  // recorded either way, so browseFolder can check where the box opened.
  bool BrowseFolder(QWidget*, const char* title, const std::string& start,
                    std::string* folder) override {
    browseTitle = title;
    browseStart = start;
    if (nextFolder.empty()) return false;
    *folder = nextFolder;
    return true;
  }
  // Every call is recorded before the result is decided, so a failing open still shows up in
  // opened. A path fails only if it is listed in failing. This is how openFailures sees three
  // attempts and two messages.
  bool OpenWithAssociatedProgram(const std::string& path) override {
    opened.push_back(path);
    return failing.count(path) == 0;
  }

  // Flattens the shell's Filter pairs into plain string pairs, so QCOMPARE can check them against
  // a Filters literal. The structured binding takes each Filter as caption first, pattern second.
  static Filters Copy(const std::vector<Filter>& filters) {
    Filters copy;
    for (const auto& [caption, pattern] : filters) copy.emplace_back(caption, pattern);
    return copy;
  }

  // The next* members are the scripted answers and are never reset after a call, so a second box
  // returns the same answer unless the test changes it. Every member from failing on is read by
  // the test after the click.
  FileBoxResult nextOpen;
  std::string nextSave;
  std::string nextFolder;
  std::set<std::string> failing;
  Filters openFilters;
  Filters saveFilters;
  // Starts false so that addFiles seeing true shows the form asked for a multi-file box, and
  // listFileRoundTrip seeing false shows the load box asks for one file.
  bool openMultiple = false;
  int openCalls = 0;
  std::string saveSuffix;
  std::string browseTitle;
  std::string browseStart;
  Names opened;
};

// What start-up hands the dialog: the plan to fill, the settings, the reporter.
struct Run {
  // Fixed paths that the form's starting state is checked against. ListBoxD1 starts with IN,
  // ListBoxD2 with DICT, and Edit1 with OUT's folder plus "Out", so "/home/u/res/out.txt" gives
  // "/home/u/res/Out".
  Run() {
    settings.InPath = "/home/u/in.txt";
    settings.DictPath = "/home/u/dict.txt";
    settings.OutPath = "/home/u/res/out.txt";
  }
  // The form is built on first use. A test can therefore change settings, plan or iniPath first,
  // as creationFromSettings and settingsPage do, and the constructor reads those values. Later
  // calls return the same form, and closing does not destroy it, so result() stays readable.
  TMultiForm& Form() {
    if (!form) form = std::make_unique<TMultiForm>(plan, settings, msg, iniPath, nullptr, &shell);
    return *form;
  }
  std::vector<std::string> Texts() const { return ui.Texts(); }

  // Declaration order matters. Members are built top to bottom, so ui exists before msg takes its
  // address and msg exists before settings does. form is declared last, so it is destroyed first,
  // before the shell, plan and settings it was given.
  FakeUi ui;
  CMsg msg{&ui};
  CIni settings{&msg};
  RunPlan plan;
  std::string iniPath = "/home/u/Xamo.ini";
  FakeShell shell;
  std::unique_ptr<TMultiForm> form;
};

// Each QString becomes UTF-8 bytes through toStdString, so table rows written as QStringList can
// be compared with the list boxes' byte entries.
Names ToNames(const QStringList& list) {
  Names names;
  for (const QString& s : list) names.push_back(s.toStdString());
  return names;
}

// Turns the list's flag vector into ascending row numbers. The loop is bounded by Count() and
// indexes Selection() by the same row.
std::vector<int> SelectedRows(const TListBoxD* list) {
  std::vector<int> rows;
  std::vector<bool> selected = list->Selection();
  for (int i = 0; i < list->Count(); ++i) {
    if (selected[static_cast<std::size_t>(i)]) rows.push_back(i);
  }
  return rows;
}

// Clears first so an earlier selection cannot linger. Items are then selected directly, without
// mouse or key events, so no click handler runs and the current row is left alone.
void Select(TListBoxD* list, const std::vector<int>& rows) {
  list->clearSelection();
  for (int row : rows) list->item(row)->setSelected(true);
}

// Reads the bytes as UTF-8. Used where a name on disk or a message is compared with widget text.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// Each slot builds its own Run and, where it needs files, its own TempDir. Nothing carries over
// between slots except the application object.
class TMultiFormTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndCaptions();
  // QtTest pairs each slot ending in _data with the slot of the same name without it, and runs
  // that slot once per row added, with QFETCH reading the row's columns.
  void creationFromSettings_data();
  void creationFromSettings();
  void typingLimits();
  void closing();
  void addFiles();
  void addFilesBoxFailures_data();
  void addFilesBoxFailures();
  void moveButtons_data();
  void moveButtons();
  void removeClearAndKeys();
  void contextMenu();
  void openFailures();
  void dropCountsAndScrolls();
  void browseFolder();
  void runCheckMessages_data();
  void runCheckMessages();
  void runResult_data();
  void runResult();
  void listFileRoundTrip();
  void loadList_data();
  void loadList();
  void listFileFailures();
  void settingsPage();
  void settingsPageShowsCharset();
  void startupShowsDialog();
  void startupChild();
};

// Static state of a freshly built form: object names, captions, parents, colours and fixed
// geometry. All of it is read before the form is shown, except the title, which is checked after
// show.
void TMultiFormTest::controlsAndCaptions() {
  Run run;
  TMultiForm& form = run.Form();
  QCOMPARE(form.objectName(), QString("MultiForm"));
  // Equal minimum and maximum sizes keep the dialog at 434 by 251, and the missing close-button
  // hint removes the title bar's close box.
  QCOMPARE(form.size(), QSize(434, 251));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QCOMPARE(form.pos(), QPoint(21, 232));
  QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));

  struct Caption {
    const char* name;
    const char* text;
  };
  const Caption buttons[] = {
      {"Button1", "リスト保存"}, {"Button2", "リスト読込"}, {"Button3", "実行"},
      {"Button4", "閉じる"},     {"Button5", "追加"},       {"Button6", "除外"},
      {"Button7", "クリア"},     {"Button8", "上"},         {"Button9", "下"},
      {"Button10", "追加"},      {"Button11", "除外"},      {"Button12", "クリア"},
      {"Button13", "上"},        {"Button14", "下"},        {"Button15", "参照"},
      {"Button16", "再読込"}};
  for (const Caption& c : buttons) {
    auto* button = form.findChild<QPushButton*>(c.name);
    QVERIFY2(button != nullptr, c.name);
    QCOMPARE(button->text(), QString::fromUtf8(c.text));
    // No button is default or auto-default. Return pressed in a list therefore reaches the list's
    // own handler rather than a button, which removeClearAndKeys depends on when it presses
    // Return.
    QVERIFY(!button->isDefault() && !button->autoDefault());
  }
  const Caption labels[] = {
      {"Label1", "入力："},
      {"Label2", "辞書："},
      {"Label3", "1"},
      {"Label4", "1"},
      {"Label5", "出力先フォルダ"},
      {"Label6", "（ドライブの異なる複数の入力ファイルが指定されている場合は無効）"},
      {"Label7", "iniファイル名"},
      {"Label8", "[File]"},
      {"Label9", "[Format]"},
      {"Label10", "[Message]"},
      {"Label11", "出力ファイル名 ："},
      {"Label13", "．入力拡張子"}};
  for (const Caption& c : labels) {
    auto* label = form.findChild<QLabel*>(c.name);
    QVERIFY2(label != nullptr, c.name);
    QCOMPARE(label->text(), QString::fromUtf8(c.text));
  }
  const Caption checks[] = {
      {"CheckBox1", "出力先フォルダを使わず、入力ファイルをその場で上書きする"},
      {"CheckBox2", "その際にバックアップファイルを作らない "},
      {"CheckBox3", "出力先フォルダにフォルダ階層を再現する"}};
  for (const Caption& c : checks) {
    auto* check = form.findChild<QCheckBox*>(c.name);
    QVERIFY2(check != nullptr, c.name);
    QCOMPARE(check->text(), QString::fromUtf8(c.text));
  }
  auto* group = form.findChild<QGroupBox*>("GroupBox1");
  QVERIFY(group != nullptr);
  QCOMPARE(group->title(), QString("IN = OUT 指定"));
  // Both in-place check boxes sit inside GroupBox1. CheckBox3 is checked separately, outside the
  // group.
  QCOMPARE(form.CheckBox1->parentWidget(), group);
  QCOMPARE(form.CheckBox2->parentWidget(), group);

  auto* pages = form.findChild<QTabWidget*>("PageControl1");
  QVERIFY(pages != nullptr);
  const char* const page_names[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4"};
  const char* const page_captions[] = {"入力ファイル", "辞書ファイル", "出力先", "オプション情報"};
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(pages->widget(i)->objectName(), QString(page_names[i]));
    QCOMPARE(pages->tabText(i), QString::fromUtf8(page_captions[i]));
  }
  QCOMPARE(pages->currentIndex(), 0);
  // Each list and edit is checked against the page it belongs to. Memo1 sits in Panel1, which
  // itself lies on the settings page.
  QCOMPARE(form.ListBoxD1->parentWidget(), form.TabSheet1);
  QCOMPARE(form.ListBoxD2->parentWidget(), form.TabSheet2);
  QCOMPARE(form.Edit1->parentWidget(), form.TabSheet3);
  QCOMPARE(form.Memo1->parentWidget(), form.Panel1);
  QCOMPARE(form.Panel1->parentWidget(), form.TabSheet4);

  for (const char* name : {"ListBoxD1", "ListBoxD2"}) {
    auto* list = form.findChild<TListBoxD*>(name);
    QVERIFY2(list != nullptr, name);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  }
  QCOMPARE(form.ListBoxD1->Entries(), Names{"/home/u/in.txt"});
  QCOMPARE(form.ListBoxD2->Entries(), Names{"/home/u/dict.txt"});
  QCOMPARE(form.ListBoxD2->palette().color(QPalette::Text), QColor(0, 0, 255));
  for (const char* name :
       {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Memo1", "Memo2", "Memo3", "Panel1"}) {
    QVERIFY2(form.findChild<QWidget*>(name) != nullptr, name);
  }
  QCOMPARE(form.Edit3->toolTip(), QString("prefix"));
  QCOMPARE(form.Edit4->toolTip(), QString("suffix"));
  QCOMPARE(form.Edit5->text(), QString("入力ファイル名"));
  // Edit5 only shows a fixed caption: read-only, skipped by Tab, green like Label13.
  QVERIFY(form.Edit5->isReadOnly() && !(form.Edit5->focusPolicy() & Qt::TabFocus));
  QCOMPARE(form.Edit5->palette().color(QPalette::Text), QColor(0, 128, 0));
  QCOMPARE(form.Label13->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  QVERIFY(form.Edit2->isReadOnly());
  // Whatever face stands in, the label keeps its distance from the box it names, and the
  // box keeps its right edge beside Button16.
  QVERIFY(form.Label7->geometry().right() + 4 < form.Edit2->geometry().left());
  // A fixed pixel edge, unlike the label check above it, which only requires a gap of more than
  // four pixels, whatever font the platform supplies.
  QCOMPARE(form.Edit2->geometry().right(), 353);
  for (QTextEdit* memo : {form.Memo1, form.Memo2, form.Memo3}) {
    QVERIFY(memo->isReadOnly() && !(memo->focusPolicy() & Qt::TabFocus));
  }
  // OUT is "/home/u/res/out.txt", so the default folder is its folder "/home/u/res" with "Out"
  // appended.
  QCOMPARE(form.Edit1->text(), QString("/home/u/res/Out"));
  QVERIFY(form.Edit3->text().isEmpty() && form.Edit4->text().isEmpty());
  QVERIFY(!form.CheckBox3->isChecked());

  auto* menu = form.findChild<QMenu*>("PopupMenu1");
  QVERIFY(menu != nullptr);
  QCOMPARE(menu->actions().size(), 3);
  QCOMPARE(menu->actions()[0]->objectName(), QString("Open1"));
  QCOMPARE(menu->actions()[0]->text(), QString("開く(&O)"));
  QCOMPARE(menu->actions()[1]->objectName(), QString("N1"));
  QVERIFY(menu->actions()[1]->isSeparator());
  QCOMPARE(menu->actions()[2]->objectName(), QString("X1"));
  QCOMPARE(menu->actions()[2]->text(), QString("除外(&X)"));

  // Mode is changed after the form was built but before it is shown, and the title still reads M3.
  // The title is therefore taken from the settings when the form is shown, not when it is
  // constructed.
  run.settings.Mode = 3;
  form.show();
  QCOMPARE(form.windowTitle(), QString("[Xamo M3]  複数ファイル指定"));
  // Showing the dialog neither pops up the context menu nor puts up any message box.
  QVERIFY(!menu->isVisible());
  QVERIFY(run.ui.boxes.empty());
}

// CheckBox2 is expected checked only when the run is in place and KeepBackup is false. In the
// first row KeepBackup is false too, yet the box stays unchecked because the run is not in place.
void TMultiFormTest::creationFromSettings_data() {
  QTest::addColumn<bool>("inPlace");
  QTest::addColumn<bool>("keepBackup");
  QTest::addColumn<bool>("check1");
  QTest::addColumn<bool>("check2");
  QTest::newRow("separate output") << false << false << false << false;
  QTest::newRow("in place with backup") << true << true << true << false;
  QTest::newRow("in place without backup") << true << false << true << true;
}

// Builds the form from each row's settings, then clicks CheckBox1 once and checks that the
// dependent controls switch with it.
void TMultiFormTest::creationFromSettings() {
  QFETCH(bool, inPlace);
  QFETCH(bool, keepBackup);
  QFETCH(bool, check1);
  QFETCH(bool, check2);
  Run run;
  run.settings.InPlace = inPlace;
  run.settings.KeepBackup = keepBackup;
  // In place the folder "Out" is made in the input's folder, even when OUT reaches the
  // input through a link in another folder.
  if (inPlace) run.settings.OutPath = "/home/u/links/in.txt";
  TMultiForm& form = run.Form();
  QCOMPARE(form.CheckBox1->isChecked(), check1);
  QCOMPARE(form.CheckBox2->isChecked(), check2);
  QCOMPARE(form.CheckBox2->isEnabled(), inPlace);
  // In place, "Out" goes in the input's folder. IN is "/home/u/in.txt", so the result is
  // "/home/u/Out", even though OUT was moved to "/home/u/links".
  QCOMPARE(form.Edit1->text(), QString(inPlace ? "/home/u/Out" : "/home/u/res/Out"));
  for (QWidget* w : std::initializer_list<QWidget*>{form.Edit1, form.Edit3, form.Edit4,
                                                    form.Button15, form.CheckBox3}) {
    // The output folder, prefix, suffix, browse button and hierarchy box are enabled only for a
    // separate output.
    QCOMPARE(w->isEnabled(), !inPlace);
  }
  // Disabled boxes are grey (the buttons' face), enabled ones white.
  const QPalette::ColorGroup group = inPlace ? QPalette::Disabled : QPalette::Active;
  const QColor base = form.Edit1->palette().color(group, QPalette::Base);
  // The palette is read in the group matching the box's state and compared with the application's
  // default Button or Base colour. That is the only way the grey-or-white rule shows up here.
  QCOMPARE(base, QPalette().color(inPlace ? QPalette::Button : QPalette::Base));

  // Clicking CheckBox1 turns the page over; CheckBox2 loses its check when it is disabled.
  form.show();
  // Page 2 is made current so the check box lies on the visible page. The click at x=5, half-way
  // down, lands on the box rather than beside it.
  form.PageControl1->setCurrentIndex(2);
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, QPoint(5, form.CheckBox1->height() / 2));
  QCOMPARE(form.CheckBox1->isChecked(), !check1);
  QCOMPARE(form.Edit1->isEnabled(), inPlace);
  QCOMPARE(form.CheckBox2->isEnabled(), !inPlace);
  // After the click CheckBox2 is unchecked in every row. Leaving in place disables it and clears
  // it, as in the third row. Entering in place leaves it unchecked, since both rows that start
  // outside have check2 false.
  QVERIFY(!form.CheckBox2->isChecked());
}

// Typed input stops at 256 characters for the folder and at 20 for the prefix and the suffix. Each
// edit gets limit+5 characters, and exactly limit remain.
void TMultiFormTest::typingLimits() {
  Run run;
  TMultiForm& form = run.Form();
  form.show();
  form.PageControl1->setCurrentIndex(2);
  const QString thirty(30, QChar('p'));
  struct Row {
    QLineEdit* edit;
    int limit;
  };
  for (const Row& row : {Row{form.Edit1, 256}, Row{form.Edit3, 20}, Row{form.Edit4, 20}}) {
    row.edit->clear();
    QTest::keyClicks(row.edit, QString(row.limit + 5, QChar('x')));
    QCOMPARE(row.edit->text().size(), row.limit);
  }
  // A longer text put in by a list file stays whole; typing cannot lengthen it, but it can
  // be shortened, and then not lengthened past the limit again.
  TempDir dir;
  // The list file sets a 30-character prefix, ten over Edit3's typing limit.
  WriteBytes(dir / "l.lst", "[Out]\r\nPREFIX=" + thirty.toStdString() + "\r\n");
  form.LoadList(dir / "l.lst");
  QCOMPARE(form.Edit3->text(), thirty);
  form.Edit3->setFocus();
  form.Edit3->setCursorPosition(30);
  // Worked through: with the cursor at the end of 30 characters, "q" is refused, leaving 30.
  // Backspace gives 29. "qq" is refused again, since 29 is still above 20.
  QTest::keyClicks(form.Edit3, "q");
  QCOMPARE(form.Edit3->text(), thirty);
  QTest::keyClick(form.Edit3, Qt::Key_Backspace);
  QTest::keyClicks(form.Edit3, "qq");
  QCOMPARE(form.Edit3->text(), QString(29, QChar('p')));
  form.Edit3->selectAll();
  // With everything selected, the 25 typed characters replace the selection but stop at the limit,
  // leaving 20.
  QTest::keyClicks(form.Edit3, QString(25, QChar('r')));
  QCOMPARE(form.Edit3->text(), QString(20, QChar('r')));
}

// Escape leaves the dialog open, while Button4 and the window's close command both hide it with
// kModalCancel. Neither path puts up a message box.
void TMultiFormTest::closing() {
  Run run;
  TMultiForm& form = run.Form();
  form.show();
  QTest::keyClick(&form, Qt::Key_Escape);
  QVERIFY(form.isVisible());
  QTest::mouseClick(form.Button4, Qt::LeftButton);
  QVERIFY(!form.isVisible());
  QCOMPARE(form.result(), kModalCancel);

  Run closed;
  closed.Form().show();
  closed.Form().close();  // the window's close command
  QCOMPARE(closed.Form().result(), kModalCancel);
  QVERIFY(run.ui.boxes.empty() && closed.ui.boxes.empty());
}

// Worked through: five names come back, with "/d/b.txt" twice and "/home/u/dict.txt" already in
// ListBoxD2. Only the three new names are appended after the existing entry, in case-insensitive
// order a, b, C. Byte order would put C first. Only those three are selected, Label4 counts all
// four, and focus moves to the list.
void TMultiFormTest::addFiles() {
  Run run;
  TMultiForm& form = run.Form();
  form.show();
  form.PageControl1->setCurrentIndex(1);
  // Unsorted, one of them given twice, one already in the list.
  run.shell.nextOpen.files = {"/d/b.txt", "/d/C.txt", "/home/u/dict.txt", "/d/a.txt", "/d/b.txt"};
  QTest::mouseClick(form.Button10, Qt::LeftButton);
  QCOMPARE(run.shell.openFilters, (Filters{{"すべて(*.*)", "*.*"}, {"テキスト(*.txt)", "*.txt"}}));
  QVERIFY(run.shell.openMultiple);
  QCOMPARE(form.ListBoxD2->Entries(),
           (Names{"/home/u/dict.txt", "/d/a.txt", "/d/b.txt", "/d/C.txt"}));
  QCOMPARE(SelectedRows(form.ListBoxD2), (std::vector<int>{1, 2, 3}));
  QCOMPARE(form.Label4->text(), QString("4"));
  QCOMPARE(form.ListBoxD1->Count(), 1);
  QCOMPARE(QApplication::focusWidget(), form.ListBoxD2);
  QVERIFY(run.ui.boxes.empty());
}

// A cancelled box is silent. Each other FileBoxError gives one error box with the row's text.
void TMultiFormTest::addFilesBoxFailures_data() {
  QTest::addColumn<int>("error");
  QTest::addColumn<QString>("message");
  QTest::newRow("cancelled") << int(DesktopShell::FileBoxError::Cancelled) << "";
  QTest::newRow("invalid name") << int(DesktopShell::FileBoxError::InvalidFileName)
                                << "ファイル名が無効です";
  QTest::newRow("too many files") << int(DesktopShell::FileBoxError::BufferTooSmall)
                                  << "一度に開くファイルの数が多すぎます";
  QTest::newRow("other failure") << int(DesktopShell::FileBoxError::Other)
                                 << "ファイル が開けません";
}

// Button5 adds files and Button2 loads a list file. Both go through OpenFiles, and a failed box
// leaves ListBoxD1 and Edit1 as they were. A new Run per button keeps the two checks apart.
void TMultiFormTest::addFilesBoxFailures() {
  QFETCH(int, error);
  QFETCH(QString, message);
  for (QString button : {"Button5", "Button2"}) {  // adding files and loading a list file
    Run run;
    TMultiForm& form = run.Form();
    run.shell.nextOpen.error = static_cast<DesktopShell::FileBoxError>(error);
    form.findChild<QPushButton*>(button)->click();
    QCOMPARE(run.shell.openCalls, 1);
    QCOMPARE(form.ListBoxD1->Entries(), Names{"/home/u/in.txt"});
    QCOMPARE(form.Edit1->text(), QString("/home/u/res/Out"));
    if (message.isEmpty()) {
      QVERIFY(run.ui.boxes.empty());
    } else {
      QCOMPARE(run.Texts(), Names{message.toStdString()});
      QCOMPARE(run.ui.boxes[0].kind, MsgKind::Error);
    }
  }
}

// Button8 and Button9 move ListBoxD1's selected rows up or down by one, Button13 and Button14 do
// the same on ListBoxD2, and the selection follows the moved rows. If the first row is selected
// for up, or the last for down, nothing moves at all, not even the other selected rows. Worked
// row: up on rows 2 and 3 gives e0 e2 e3 e1 e4, selected 1 and 2.
void TMultiFormTest::moveButtons_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<QStringList>("order");
  QTest::addColumn<QList<int>>("selectedAfter");
  QTest::newRow("up moves a run") << "Button8" << QList<int>{2, 3}
                                  << QStringList{"e0", "e2", "e3", "e1", "e4"} << QList<int>{1, 2};
  QTest::newRow("up moves separate entries")
      << "Button8" << QList<int>{1, 3} << QStringList{"e1", "e0", "e3", "e2", "e4"}
      << QList<int>{0, 2};
  QTest::newRow("up with the first selected moves nothing")
      << "Button8" << QList<int>{0, 3} << QStringList{"e0", "e1", "e2", "e3", "e4"}
      << QList<int>{0, 3};
  QTest::newRow("down moves a run")
      << "Button9" << QList<int>{1, 2} << QStringList{"e0", "e3", "e1", "e2", "e4"}
      << QList<int>{2, 3};
  QTest::newRow("down with the last selected moves nothing")
      << "Button9" << QList<int>{1, 4} << QStringList{"e0", "e1", "e2", "e3", "e4"}
      << QList<int>{1, 4};
  QTest::newRow("up on the second list")
      << "Button13" << QList<int>{4} << QStringList{"e0", "e1", "e2", "e4", "e3"} << QList<int>{3};
  QTest::newRow("down on the second list")
      << "Button14" << QList<int>{0} << QStringList{"e1", "e0", "e2", "e3", "e4"} << QList<int>{1};
}

// The list the button does not belong to is checked as well, so a button wired to the wrong list
// would fail here.
void TMultiFormTest::moveButtons() {
  QFETCH(QString, button);
  QFETCH(QList<int>, selected);
  QFETCH(QStringList, order);
  QFETCH(QList<int>, selectedAfter);
  Run run;
  TMultiForm& form = run.Form();
  const bool second = button == "Button13" || button == "Button14";
  TListBoxD* list = second ? form.ListBoxD2 : form.ListBoxD1;
  TListBoxD* other = second ? form.ListBoxD1 : form.ListBoxD2;
  list->SetEntries({"e0", "e1", "e2", "e3", "e4"});
  Select(list, std::vector<int>(selected.begin(), selected.end()));
  const Names other_before = other->Entries();
  form.findChild<QPushButton*>(button)->click();
  QCOMPARE(list->Entries(), ToNames(order));
  QCOMPARE(SelectedRows(list), std::vector<int>(selectedAfter.begin(), selectedAfter.end()));
  QCOMPARE(other->Entries(), other_before);
}

// Removal, Delete, Clear and opening entries on ListBoxD1. Each removal updates Label3.
void TMultiFormTest::removeClearAndKeys() {
  Run run;
  TMultiForm& form = run.Form();
  form.show();
  TListBoxD* list = form.ListBoxD1;
  list->SetEntries({"/e0", "/e1", "/e2", "/e3", "/e4"});
  // Called after SetEntries so Label3 starts from the five entries before any removal.
  form.RefreshCounters();

  Select(list, {1, 3, 4});
  // Rows 1, 3 and 4 go, leaving "/e0" and "/e2", and Label3 becomes 2.
  form.Button6->click();
  QCOMPARE(list->Entries(), (Names{"/e0", "/e2"}));
  QCOMPARE(form.Label3->text(), QString("2"));

  // Delete with nothing selected does nothing; with a selection it removes it.
  list->setFocus();
  list->clearSelection();
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(list->Count(), 2);
  Select(list, {0});
  QTest::keyClick(list, Qt::Key_Delete);
  QCOMPARE(list->Entries(), Names{"/e2"});
  QCOMPARE(form.Label3->text(), QString("1"));

  // Enter and a double click open the selected entries, in list order.
  list->SetEntries({"/x/a.txt", "/x/b.txt", "/x/c.txt"});
  // Rows are selected as 2 then 0, but the files open in list order: a, then c.
  Select(list, {2, 0});
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(run.shell.opened, (Names{"/x/a.txt", "/x/c.txt"}));
  run.shell.opened.clear();
  Select(list, {1});
  const QRect rect = list->visualItemRect(list->item(1));
  // The double click lands on row 1's vertical centre, 20 pixels in, so it hits that item.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, rect.center().y()));
  QCOMPARE(run.shell.opened, Names{"/x/b.txt"});
  QVERIFY(form.isVisible());  // Enter never reaches a default button

  form.Button7->click();
  QCOMPARE(list->Count(), 0);
  QCOMPARE(form.Label3->text(), QString("0"));
  // Clearing empties only ListBoxD1 and sets its counter to 0. Removing from an empty list then
  // does nothing, and ListBoxD2 keeps its single entry.
  form.Button6->click();  // on an empty list: nothing
  QCOMPARE(form.ListBoxD2->Count(), 1);
  QVERIFY(run.ui.boxes.empty());
}

// The menu belongs to whichever list asked for it. Its two actions open or remove that list's
// selected entries only, while ListBoxD1 holds a selection of its own that must survive.
void TMultiFormTest::contextMenu() {
  Run run;
  TMultiForm& form = run.Form();
  form.show();
  form.PageControl1->setCurrentIndex(1);
  TListBoxD* list = form.ListBoxD2;
  list->SetEntries({"/x/a.txt", "/x/b.txt", "/x/c.txt"});
  form.ListBoxD1->SetEntries({"/x/a.txt", "/x/b.txt"});
  Select(form.ListBoxD1, {0, 1});
  // Sends a mouse context-menu request at (10, 5) in the list's viewport, which lies over its
  // first row, and reports whether the list accepted it.
  auto request = [list] {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 5),
                            list->viewport()->mapToGlobal(QPoint(10, 5)));
    QCoreApplication::sendEvent(list->viewport(), &event);
    return event.isAccepted();
  };

  // Nothing selected in this list: no menu at all.
  QVERIFY(request());
  QVERIFY(!form.PopupMenu1->isVisible());

  Select(list, {0, 2});
  request();
  QVERIFY(form.PopupMenu1->isVisible());
  // The menu is hidden by hand before the actions run, since it is triggered directly rather than
  // through a click in the menu.
  form.PopupMenu1->hide();
  form.Open1->trigger();
  QCOMPARE(run.shell.opened, (Names{"/x/a.txt", "/x/c.txt"}));
  form.X1->trigger();  // acts on the list that opened the menu, not on ListBoxD1
  QCOMPARE(list->Entries(), Names{"/x/b.txt"});
  QCOMPARE(form.Label4->text(), QString("1"));
  QCOMPARE(form.ListBoxD1->Count(), 2);
}

// Each selected entry is tried in list order. Only the failing ones produce a message, with the
// CP932 name shown converted. With the reporter switched off the same attempts produce no boxes.
void TMultiFormTest::openFailures() {
  Run run;
  TMultiForm& form = run.Form();
  TListBoxD* list = form.ListBoxD1;
  const std::string kanji = "/x/\x95\x5C.txt";  // "表" in CP932
  list->SetEntries({"/x/missing.txt", "/x/ok.txt", kanji});
  run.shell.failing = {"/x/missing.txt", kanji};
  Select(list, {0, 1, 2});
  form.OpenSelected(list);
  QCOMPARE(run.shell.opened.size(), std::size_t{3});
  QCOMPARE(run.Texts(), (Names{"[ShellExecute] /x/missing.txt が開けません",
                               "[ShellExecute] /x/表.txt が開けません"}));

  run.ui.boxes.clear();
  run.msg.Enabled = false;
  form.OpenSelected(list);
  QVERIFY(run.ui.boxes.empty());

  // The desktop's own opener refuses a file that does not exist.
  TempDir dir;
  // The real desktop opener with the CP932 charset, outside the fake, returns false for a path
  // that does not exist.
  QVERIFY(!DesktopShell::Desktop(Charset::Cp932()).OpenWithAssociatedProgram(dir / "missing.txt"));
}

// Dropping straight onto the form's input list updates the counter and scrolls so the last entry
// shows.
void TMultiFormTest::dropCountsAndScrolls() {
  TempDir dir;
  // Creates f100.txt through f123.txt: 24 files.
  for (int i = 0; i < 24; ++i) WriteBytes(dir / ("f" + std::to_string(100 + i) + ".txt"), "x");
  Run run;
  TMultiForm& form = run.Form();
  form.show();
  // Waits until the window is exposed, since the scroll position checked below depends on the
  // list's laid-out height.
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // 1 + 10 entries: no scrolling.
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(dir / ("f" + std::to_string(100 + i) + ".txt"));
  // The first ten files join the starting "/home/u/in.txt", giving 11, all of which fit without
  // scrolling.
  form.ListBoxD1->OnDropFiles(ten);
  QCOMPARE(form.Label3->text(), QString("11"));
  QCOMPARE(form.ListBoxD1->TopIndex(), 0);

  // 25 entries: entry 14 at the top, so the last one shows at the bottom.
  form.ListBoxD1->OnDropFiles({dir.Path()});
  QCOMPARE(form.ListBoxD1->Count(), 25);
  QCOMPARE(form.Label3->text(), QString("25"));
  QCOMPARE(form.ListBoxD1->TopIndex(), 14);
  // The folder holds 24 files, 10 of them already listed, so 14 are added and selected, giving 25.
  // With row 14 at the top, rows 14 to 24 are in view. Label4 still counts only ListBoxD2's one
  // entry.
  QCOMPARE(SelectedRows(form.ListBoxD1).size(), std::size_t{14});
  QCOMPARE(form.Label4->text(), QString("1"));
}

// With Edit1 empty the box starts in the current directory. A cancelled box leaves Edit1 empty.
// Otherwise Edit1's text is the start, and the chosen CP932 bytes are shown converted.
void TMultiFormTest::browseFolder() {
  Run run;
  TMultiForm& form = run.Form();
  form.Edit1->clear();
  run.shell.nextFolder = "";  // cancelled
  form.Button15->click();
  QCOMPARE(run.shell.browseTitle, std::string("出力先フォルダ選択"));
  QCOMPARE(QString::fromStdString(run.shell.browseStart), QDir::currentPath());
  QVERIFY(form.Edit1->text().isEmpty());

  form.Edit1->setText("/start/here");
  run.shell.nextFolder = "/chosen/\x95\x5C";  // "表" in CP932
  form.Button15->click();
  QCOMPARE(run.shell.browseStart, std::string("/start/here"));
  QCOMPARE(form.Edit1->text(), QString("/chosen/表"));
  QVERIFY(run.ui.boxes.empty());
}

// One press of "実行" with the row's dialog state; the message shown, or none and the OK
// result. One row per message and the rows where the order of the checks decides; the rules
// themselves are tested in the core (RunPlan_test.cpp and the tests it names).
void TMultiFormTest::runCheckMessages_data() {
  // Each column maps onto one control or setting: the two lists, Edit1, Edit3, CheckBox1,
  // CheckBox2, and the CountList and NoZeroDictOut settings.
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QStringList>("dicts");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<bool>("inPlace");
  QTest::addColumn<bool>("noBackup");
  QTest::addColumn<bool>("countList");
  QTest::addColumn<bool>("noZero");
  QTest::addColumn<QString>("message");  // "" = the dialog closes with OK
  const QString m7 = "少なくとも１つは入力ファイルを指定してください";
  const QString m8 = "少なくとも１つは辞書ファイルを指定してください";
  const QString m9 = "出力先の指定をしてください";
  const QString m10 = "COUNTLIST=YESの場合、辞書ファイルの拡張子は.cnt以外にしてください";
  const QString m11 =
      "入力ファイル名と出力ファイル名が同じでバックアップをとる場合は、"
      "入力ファイル名の拡張子は.bak以外にしてください";
  const QString m12 = "NOZERO_DICTOUT=YESの場合、DICT=のファイルの拡張子は.new以外にしてください";
  const QString m13 = Q(kMessage13);
  const QStringList in = {"/d/a.txt"};
  const QStringList dict = {"/d/dict.txt"};
  // With neither list filled, only the input message appears, so inputs are checked first.
  QTest::newRow("no input, no dictionary") << QStringList{} << QStringList{} << ""
                                           << "" << false << false << false << false << m7;
  QTest::newRow("no dictionary") << in << QStringList{} << "/o"
                                 << "" << false << false << false << false << m8;
  // A folder of spaces and a tab counts as empty.
  QTest::newRow("folder of blanks") << in << dict << " \t "
                                    << "" << false << false << false << false << m9;
  // With an empty folder and a .cnt dictionary under COUNTLIST, the folder message m9 wins, so the
  // folder is checked before the dictionary's extension.
  QTest::newRow("empty folder before .cnt") << in << QStringList{"/d/x.cnt"} << ""
                                            << "" << false << false << true << false << m9;
  QTest::newRow("asterisk in folder") << in << dict << "/o*"
                                      << "" << false << false << false << false << m13;
  // The upper-case ".BAK" input still triggers m11, so this extension check ignores case.
  QTest::newRow("in place with backup, .BAK input")
      << QStringList{"/d/a.txt", "/d/b.BAK"} << dict << ""
      << "" << true << false << false << false << m11;
  // Here m11 comes before m10: the input's .bak is checked before the dictionary's .cnt.
  QTest::newRow(".bak before .cnt") << QStringList{"/d/a.bak"} << QStringList{"/d/x.cnt"} << ""
                                    << "" << true << false << true << false << m11;
  // In place without a backup the forbidden "/o*" folder and ";" prefix are not checked, and a
  // .bak input is allowed, so the dialog closes with OK.
  QTest::newRow("in place without backup accepts .bak")
      << QStringList{"/d/a.bak"} << dict << "/o*"
      << ";" << true << true << false << false << "";
  // ".Cnt" matches .cnt regardless of case, and the message appears even though the first
  // dictionary is fine.
  QTest::newRow("count list, .Cnt dictionary")
      << in << QStringList{"/d/dict.txt", "/d/x.Cnt"} << "/o"
      << "" << false << false << true << false << m10;
  QTest::newRow("new dictionary, .new dictionary") << in << QStringList{"/d/x.new"} << "/o"
                                                   << "" << false << false << true << true << m12;
  QTest::newRow("semicolon in the prefix") << in << dict << "/o"
                                           << "x;" << false << false << false << false << m13;
  // The files of the run against each other, after the names were made.
  QTest::newRow("an output over another input")
      << QStringList{"/d/a.txt", "/d/new_a.txt"} << dict << "/d"
      << "new_" << false << false << false << false
      << "出力ファイル /d/new_a.txt は他の入力ファイル・辞書ファイル以外にしてください";
  // In place with backup, "/d/a.txt" and "/d/a.csv" would both back up to "/d/a.bak".
  QTest::newRow("two inputs with one backup")
      << QStringList{"/d/a.txt", "/d/a.csv"} << dict << ""
      << "" << true << false << false << false
      << "出力ファイル /d/a.bak "
         "に複数の出力が重なります。出力ファイルは別々のファイルにしてください";
  // The count list of "/d/dict.cnt" is named after the dictionary "/d/dict.txt", which gives
  // "/d/dict.cnt", and that file is itself an input.
  QTest::newRow("the count list is an input")
      << QStringList{"/d/dict.cnt"} << dict << ""
      << "" << true << true << true << false
      << "COUNTLIST=YESの場合、COUNTLIST用ファイル /d/dict.cnt は入力ファイル・出力ファイル・"
         "辞書ファイル以外にしてください";
  // "/d/w.txt" and "/d/w.csv" differ only in their extension, so both count lists would be
  // "/d/w.cnt".
  QTest::newRow("two dictionaries with one count list")
      << in << QStringList{"/d/w.txt", "/d/w.csv"} << "/o"
      << "" << false << false << true << false
      << "COUNTLIST=YESの場合、複数の辞書ファイルのCOUNTLIST用ファイルが /d/w.cnt に重なります。"
         "辞書ファイルの名前は拡張子を除いて別々にしてください";
}

// Each row runs twice, with the reporter on and off. Success always hides the dialog with
// kModalOk, while a failed check leaves it open, leaves the plan empty and clears the busy cursor.
void TMultiFormTest::runCheckMessages() {
  QFETCH(QStringList, inputs);
  QFETCH(QStringList, dicts);
  QFETCH(QString, folder);
  QFETCH(QString, prefix);
  QFETCH(bool, inPlace);
  QFETCH(bool, noBackup);
  QFETCH(bool, countList);
  QFETCH(bool, noZero);
  QFETCH(QString, message);
  for (bool enabled : {true, false}) {
    Run run;
    run.settings.CountList = countList;
    run.settings.NoZeroDictOut = noZero;
    run.msg.Enabled = enabled;
    TMultiForm& form = run.Form();
    form.show();
    form.ListBoxD1->SetEntries(ToNames(inputs));
    form.ListBoxD2->SetEntries(ToNames(dicts));
    form.Edit1->setText(folder);
    form.Edit3->setText(prefix);
    form.CheckBox1->setChecked(inPlace);
    // Both check boxes are set directly, so CheckBox2 can be checked here even while the form
    // would keep it disabled.
    form.CheckBox2->setChecked(noBackup);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    if (message.isEmpty()) {
      QVERIFY(run.ui.boxes.empty());
      QVERIFY(!form.isVisible());
      QCOMPARE(form.result(), kModalOk);
    } else {
      // With the reporter switched off a failed check shows nothing; the dialog stays open.
      QCOMPARE(run.Texts(), enabled ? Names{message.toStdString()} : Names{});
      QVERIFY(form.isVisible());
      QVERIFY(run.plan.Inputs().empty());  // the run's plan is only filled on success
      QVERIFY(QApplication::overrideCursor() == nullptr);
    }
  }
}

// The run lists an OK result hands to start-up.
void TMultiFormTest::runResult_data() {
  // For each row the plan's inputs, outputs and flags after an OK result. The two dictionaries are
  // fixed.
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("suffix");
  QTest::addColumn<bool>("reorg");
  QTest::addColumn<bool>("inPlace");
  QTest::addColumn<bool>("noBackup");
  QTest::addColumn<QStringList>("outputs");
  QTest::addColumn<bool>("keepBackup");
  const QStringList inputs = {"/x/data/a.txt", "/x/data/sub/b.txt", "/x/old/A.TXT"};
  // Worked row: the folder "  /out " is trimmed to "/out", and the prefix and suffix wrap the base
  // name before its extension, so a.txt becomes new_a_r.txt. "/x/old/A.TXT" would give a name
  // equal but for case to the first, so it gets "[1]" before its extension.
  QTest::newRow("prefix, suffix and a repeated name")
      << inputs << "  /out "
      << "new_"
      << "_r" << false << false << false
      << QStringList{"/out/new_a_r.txt", "/out/new_b_r.txt", "/out/new_A_r[1].TXT"} << false;
  // With the hierarchy kept, the folder shared by all three inputs, "/x/", is replaced by "/out/".
  // The remaining folders stay, so A.TXT lands in old/ and needs no "[1]".
  QTest::newRow("hierarchy recreated")
      << inputs << "/out/"
      << "new_"
      << "_r" << true << false << false
      << QStringList{"/out/data/new_a_r.txt", "/out/data/sub/new_b_r.txt", "/out/old/new_A_r.TXT"}
      << false;
  // A prefix of blanks counts as empty, but the suffix " s" keeps its leading blank, giving
  // "/out/a s.txt".
  QTest::newRow("blank prefix is empty, a leading blank is kept")
      << QStringList{"/x/a.txt"} << "/out"
      << "   "
      << " s" << false << false << false << QStringList{"/out/a s.txt"} << false;
  // In place with backup the outputs are the inputs themselves, prefix and suffix are ignored, and
  // the checked hierarchy box does not turn on Reorg (see the check on Reorg below).
  QTest::newRow("in place with backup: outputs are the inputs")
      << inputs << ""
      << "p"
      << "s" << true << true << false << inputs << true;
  QTest::newRow("in place without backup") << inputs << ""
                                           << ""
                                           << "" << false << true << true << inputs << false;
}

void TMultiFormTest::runResult() {
  QFETCH(QStringList, inputs);
  QFETCH(QString, folder);
  QFETCH(QString, prefix);
  QFETCH(QString, suffix);
  QFETCH(bool, reorg);
  QFETCH(bool, inPlace);
  QFETCH(bool, noBackup);
  QFETCH(QStringList, outputs);
  QFETCH(bool, keepBackup);
  Run run;
  run.settings.KeepBackup = false;                // used only when not working in place
  run.plan.ChooseInPlace(!inPlace, false, true);  // set afresh by the check
  TMultiForm& form = run.Form();
  form.ListBoxD1->SetEntries(ToNames(inputs));
  form.ListBoxD2->SetEntries({"/d/one.txt", "/d/two.txt"});
  form.Edit1->setText(folder);
  form.Edit3->setText(prefix);
  form.Edit4->setText(suffix);
  form.CheckBox3->setChecked(reorg);
  form.CheckBox1->setChecked(inPlace);
  form.CheckBox2->setChecked(noBackup);
  form.show();
  // Calls the button's handler directly rather than clicking it. The dialog is shown first so that
  // closing it with OK can be observed.
  form.Button3Click();
  QVERIFY(run.ui.boxes.empty());
  QCOMPARE(form.result(), kModalOk);
  const RunPlan& plan = run.plan;
  QCOMPARE(plan.Inputs(), ToNames(inputs));
  QCOMPARE(plan.Outputs(), ToNames(outputs));
  QCOMPARE(plan.Dictionaries().size(), std::size_t{2});
  QCOMPARE(plan.Dictionaries()[1].Name, std::string("/d/two.txt"));
  QCOMPARE(plan.Dictionaries()[1].FirstEntry, 0u);
  QCOMPARE(plan.InPlace(), inPlace);
  QCOMPARE(plan.KeepBackup(), keepBackup);
  QCOMPARE(plan.Naming().Reorg(), reorg && !inPlace);
  // All three inputs lie under "/x/", so that is the common folder that gets dropped.
  if (reorg && !inPlace) QCOMPARE(plan.Naming().CommonFolder(), std::string("/x/"));
}

// Saving rewrites the whole file. The old [In] with three entries and the [Other] section both
// disappear, and every section ends with a blank line, using CRLF throughout.
void TMultiFormTest::listFileRoundTrip() {
  TempDir dir;
  const std::string list = dir / "my.lst";
  WriteBytes(list, "[In]\r\nCOUNT=3\r\nI_0=old\r\nI_1=old\r\nI_2=old\r\n\r\n[Other]\r\nX=1\r\n");
  // "表" in CP932, kept byte for byte.
  const std::string kanji = "/d/\x95\x5C.txt";
  Run run;
  TMultiForm& form = run.Form();
  form.ListBoxD1->SetEntries({"/d/1.txt", kanji});
  form.ListBoxD2->SetEntries({"dict.txt"});
  form.Edit1->setText("  /out dir ");
  form.Edit3->clear();
  form.Edit4->setText("_x");
  form.CheckBox3->setChecked(true);
  run.shell.nextSave = list;
  // The save box offers the list filter first and passes "lst" as the default suffix.
  form.Button1->click();
  QCOMPARE(run.shell.saveFilters,
           (Filters{{"指定リスト(*.lst)", "*.lst"}, {"すべて(*.*)", "*.*"}}));
  QCOMPARE(run.shell.saveSuffix, std::string("lst"));
  // The folder is written untrimmed, an empty prefix as "PREFIX=", and the check boxes as 1 or 0.
  // The CP932 name is written byte for byte.
  const std::string expected =
      "[In]\r\nCOUNT=2\r\nI_0=/d/1.txt\r\nI_1=" + kanji +
      "\r\n\r\n"
      "[Dict]\r\nCOUNT=1\r\nD_0=dict.txt\r\n\r\n"
      "[Out]\r\nFOLDER=  /out dir \r\nPREFIX=\r\nSUFFIX=_x\r\nREORG=1\r\nIN_OUT=0\r\n"
      "NOBACKUP=0\r\n\r\n";
  QCOMPARE(ReadBytes(list), expected);
  QVERIFY(run.ui.boxes.empty());

  // Loading it into another dialog gives back the same state, and saving that the same file.
  Run other;
  TMultiForm& loaded = other.Form();
  other.shell.nextOpen.files = {list};
  loaded.Button2->click();
  QCOMPARE(other.shell.openFilters,
           (Filters{{"設定リスト(*.lst)", "*.lst"}, {"すべて(*.*)", "*.*"}}));
  // The load box uses its own caption for the same "*.lst" pattern and allows only one file.
  QVERIFY(!other.shell.openMultiple);
  QCOMPARE(loaded.ListBoxD1->Entries(), (Names{"/d/1.txt", kanji}));
  QCOMPARE(loaded.ListBoxD2->Entries(), Names{"dict.txt"});
  QCOMPARE(loaded.Label3->text(), QString("2"));
  QCOMPARE(loaded.Edit1->text(), QString("  /out dir "));
  QCOMPARE(loaded.Edit4->text(), QString("_x"));
  QVERIFY(loaded.CheckBox3->isChecked() && !loaded.CheckBox1->isChecked());
  const std::string again = dir / "again.lst";
  other.shell.nextSave = again;
  loaded.Button1->click();
  QCOMPARE(ReadBytes(again), expected);

  // Cancelling the save box writes nothing.
  other.shell.nextSave = "";
  loaded.ListBoxD1->clear();
  loaded.Button1->click();
  QCOMPARE(ReadBytes(again), expected);
  QVERIFY(other.ui.boxes.empty());
}

// Each row loads one list file into a form whose Edit3 says "before" and whose CheckBox3 is
// checked. A key missing from the file still resets its control, as the "no [Out]" row shows.
void TMultiFormTest::loadList_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QStringList>("edits");   // Edit1, Edit3, Edit4
  QTest::addColumn<QList<int>>("checks");   // CheckBox1..3: 0 unchecked, 1 checked
  QTest::addColumn<QList<int>>("enabled");  // Edit1, CheckBox2, CheckBox3
  // COUNT=3 with only I_0 and I_1 gives a third, empty entry.
  QTest::newRow("COUNT beyond the keys") << "[In]\nCOUNT=3\nI_0=/a\nI_1=/b\n[Out]\nFOLDER=/o\n"
                                         << QStringList{"/a", "/b", ""} << QStringList{"/o", "", ""}
                                         << QList<int>{0, 0, 0} << QList<int>{1, 0, 1};
  QTest::newRow("no [Out]") << "[In]\nCOUNT=1\nI_0=/a\n"
                            << QStringList{"/a"} << QStringList{"", "", ""} << QList<int>{0, 0, 0}
                            << QList<int>{1, 0, 1};
  // With IN_OUT=1, Edit1 and CheckBox3 are disabled even though REORG=1 still checks CheckBox3.
  QTest::newRow("in place without backup")
      << "[Out]\nIN_OUT=1\nNOBACKUP=1\nREORG=1\nFOLDER=/o\n"
      << QStringList{} << QStringList{"/o", "", ""} << QList<int>{1, 1, 1} << QList<int>{0, 1, 0};
  // NOBACKUP=1 leaves CheckBox2 unchecked and disabled when IN_OUT=0.
  QTest::newRow("no backup without in place")
      << "[Out]\nIN_OUT=0\nNOBACKUP=1\n"
      << QStringList{} << QStringList{"", "", ""} << QList<int>{0, 0, 0} << QList<int>{1, 0, 1};
  // REORG=YES reads as off, IN_OUT=2 as on, and NOBACKUP=0x1 as on.
  QTest::newRow("YES reads as off, 2 as on")
      << "[Out]\nREORG=YES\nIN_OUT=2\nNOBACKUP=0x1\n"
      << QStringList{} << QStringList{"", "", ""} << QList<int>{1, 1, 0} << QList<int>{0, 1, 0};
  // Section and key names match in any case. Of "I_0" and "i_0", the one taken is "/a", and the
  // 30-character prefix is kept whole.
  QTest::newRow("a long prefix loads whole, keys in any case")
      << "[in]\ncount=2\ni_1=/b\nI_0=/a\ni_0=/ignored\n"
         "[OUT]\nprefix=123456789012345678901234567890\n"
      << QStringList{"/a", "/b"} << QStringList{"", "123456789012345678901234567890", ""}
      << QList<int>{0, 0, 0} << QList<int>{1, 0, 1};
  // A COUNT that is not a number yields no inputs even though I_0 exists. "SUFFIX = x" with blanks
  // around the equals sign does not set Edit4.
  QTest::newRow("COUNT not a number, blanks around =")
      << "[In]\nCOUNT=two\nI_0=/a\n[Out]\nSUFFIX = x\n"
      << QStringList{} << QStringList{"", "", ""} << QList<int>{0, 0, 0} << QList<int>{1, 0, 1};
}

void TMultiFormTest::loadList() {
  QFETCH(QString, text);
  QFETCH(QStringList, inputs);
  QFETCH(QStringList, edits);
  QFETCH(QList<int>, checks);
  QFETCH(QList<int>, enabled);
  TempDir dir;
  WriteBytes(dir / "l.lst", text.toStdString());
  Run run;
  TMultiForm& form = run.Form();
  form.Edit3->setText("before");
  form.CheckBox3->setChecked(true);
  form.LoadList(dir / "l.lst");
  QVERIFY(run.ui.boxes.empty());
  QCOMPARE(form.ListBoxD1->Entries(), ToNames(inputs));
  QCOMPARE(form.Label3->text(), QString::number(inputs.size()));
  // The file has no [Dict], yet ListBoxD2 is emptied: loading replaces every list and never
  // merges.
  QCOMPARE(form.ListBoxD2->Count(), 0);  // loading replaces, never merges
  QCOMPARE(form.Label4->text(), QString("0"));
  QCOMPARE((QStringList{form.Edit1->text(), form.Edit3->text(), form.Edit4->text()}), edits);
  QCOMPARE((QList<int>{form.CheckBox1->isChecked(), form.CheckBox2->isChecked(),
                       form.CheckBox3->isChecked()}),
           checks);
  QCOMPARE((QList<int>{form.Edit1->isEnabled(), form.CheckBox2->isEnabled(),
                       form.CheckBox3->isEnabled()}),
           enabled);
  // The browse button follows Edit1's enabled state in every row.
  QCOMPARE(form.Button15->isEnabled(), form.Edit1->isEnabled());
}

// Loading or saving a list file can fail in three ways: a COUNT too large to read, a file held by
// a writer, and a folder that does not exist. Each failure gives its own message.
void TMultiFormTest::listFileFailures() {
  TempDir dir;
  Run run;
  TMultiForm& form = run.Form();

  // A COUNT no list can hold: the section cannot be read; the next sections stay as they were.
  WriteBytes(dir / "huge.lst", "[In]\r\nCOUNT=2000000000\r\n[Dict]\r\nCOUNT=0\r\n");
  // [In] fails and ListBoxD1 is emptied, but reading stops there, so [Dict]'s COUNT=0 never
  // reaches ListBoxD2, which keeps its entry.
  form.LoadList(dir / "huge.lst");
  QCOMPARE(run.Texts(), Names{"[In] が読み込めません"});
  QCOMPARE(form.ListBoxD1->Count(), 0);
  QCOMPARE(form.Label3->text(), QString("0"));
  QCOMPARE(form.ListBoxD2->Count(), 1);

  // A list file that a writer holds cannot be read, for loading nor for saving over it.
  run.ui.boxes.clear();
  const std::string locked = dir / "locked.lst";
  WriteBytes(locked, "[In]\r\nCOUNT=1\r\nI_0=/a\r\n");
  // The file stays held through both calls below and is released only afterwards. Loading and
  // saving each report the same open failure.
  int fd = FileSystem::Default(Charset::Cp932()).CreateExclusive(locked, false, nullptr);
  QVERIFY(fd >= 0);
  form.LoadList(locked);
  form.SaveList(locked);
  FileSystem::Default(Charset::Cp932()).Close(fd, nullptr);
  QCOMPARE(run.Texts(), (Names{"リストファイル が開けません", "リストファイル が開けません"}));
  QCOMPARE(form.ListBoxD2->Count(), 1);

  // A file that cannot be written fails at its first section.
  run.ui.boxes.clear();
  // The missing folder makes the write fail at the first section, [In].
  form.SaveList(dir / "no-such-folder/x.lst");
  QCOMPARE(run.Texts(), Names{"[In] が書き込めません"});
}

// Edit2 shows the ini path. The three memos show every key of [File], [Format] and [Message] as
// KEY=VALUE, with values for keys the file leaves out. Button16 re-reads the file and refreshes
// the memos and the title, but not the lists.
void TMultiFormTest::settingsPage() {
  TempDir dir;
  const std::string ini = dir / "Xamo.ini";
  WriteBytes(ini, "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n");
  Run run;
  run.iniPath = ini;
  QVERIFY(run.settings.Load(ini));
  TMultiForm& form = run.Form();
  const Names inputs = form.ListBoxD1->Entries();
  form.show();
  form.PageControl1->setCurrentIndex(3);
  QCOMPARE(form.Edit2->text(), Q(ini));
  const QStringList file = {"IFSAME=BACKUP", "INBUF=4",      "OUTBUF=4",         "DICT_ENTRY=1000",
                            "MODE=1",        "COUNTLIST=NO", "NOZERO_DICTOUT=NO"};
  const QStringList format = {
      "DICT_LF=CRLF", "DICT_CMNT=//", "DICT_DLMT= ",      "DICT_ALLOW_DEL=NO",
      "IN_LF=CRLF",   "IN_CMNT=NONE", "CUT_EMPTYLINE=NO", "IGNORE_CASE=FALSE"};
  const QStringList message = {"ERROR=ON", "END=ON", "PROGRESS=ON", "SHOWCOUNT=2"};
  QCOMPARE(form.Memo1->toPlainText().split('\n'), file);
  QCOMPARE(form.Memo2->toPlainText().split('\n'), format);
  QCOMPARE(form.Memo3->toPlainText().split('\n'), message);
  // After filling the memos, Memo2's cursor sits at the start of its text.
  QCOMPARE(form.Memo2->textCursor().position(), 0);

  // Edited file, then "再読込": the caption and the views follow; the lists do not.
  WriteBytes(ini,
             "[File]\r\nIN=other.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nMODE=3\r\n"
             "IFSAME=nobackup\r\nCOUNTLIST=yes\r\n[Format]\r\nDICT_DLMT=\\T\r\nIN_CMNT=^#\r\n"
             "DICT_CMNT=NONE\r\nIN_LF=LF\r\nDICT_LF=CRCRLF\r\n"
             "[Message]\r\nPROGRESS=OFF\r\nSHOWCOUNT=5\r\n");
  // After the reload, lower-case values show in upper case, "\T" shows as "\t", MODE=3 reaches the
  // title, and SHOWCOUNT=5 next to PROGRESS=OFF shows as -1. ListBoxD1 keeps the entries from
  // before, even though IN changed.
  form.Button16->click();
  QVERIFY(run.ui.boxes.empty());
  QCOMPARE(form.windowTitle(), QString("[Xamo M3]  複数ファイル指定"));
  QCOMPARE(form.Memo1->toPlainText().split('\n'),
           (QStringList{"IFSAME=NOBACKUP", "INBUF=4", "OUTBUF=4", "DICT_ENTRY=1000", "MODE=3",
                        "COUNTLIST=YES", "NOZERO_DICTOUT=NO"}));
  QCOMPARE(form.Memo2->toPlainText().split('\n'),
           (QStringList{"DICT_LF=CRCRLF", "DICT_CMNT=NONE", "DICT_DLMT=\\t", "DICT_ALLOW_DEL=NO",
                        "IN_LF=LF", "IN_CMNT=^#", "CUT_EMPTYLINE=NO", "IGNORE_CASE=FALSE"}));
  QCOMPARE(form.Memo3->toPlainText().split('\n'),
           (QStringList{"ERROR=ON", "END=ON", "PROGRESS=OFF", "SHOWCOUNT=-1"}));
  QCOMPARE(form.ListBoxD1->Entries(), inputs);

  // A reload that fails: the reader's message, then message 6; the views stay.
  const QString before = form.Memo1->toPlainText();
  // INBUF=0 makes the reload fail. Two boxes appear, the reader's and then the warning checked
  // below, and the memos keep the text from before.
  WriteBytes(ini, "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\nINBUF=0\r\n");
  form.Button16->click();
  QCOMPARE(run.ui.boxes.size(), std::size_t{2});
  QCOMPARE(run.ui.boxes[1].text,
           std::string("このまま実行すると不具合が出る可能性があります。\n"
                       "iniファイルを正しく修正して再読込を行うか、処理を中止してください"));
  QCOMPARE(form.Memo1->toPlainText(), before);

  // A double click on Label7 opens an .ini file, and nothing else.
  QTest::mouseDClick(form.Label7, Qt::LeftButton);
  QCOMPARE(run.shell.opened, Names{ini});
  Run other;
  other.iniPath = dir / "settings.txt";
  TMultiForm& text_form = other.Form();
  text_form.show();
  text_form.PageControl1->setCurrentIndex(3);
  QCOMPARE(text_form.Edit2->text(), Q(dir / "settings.txt"));
  QTest::mouseDClick(text_form.Label7, Qt::LeftButton);
  QVERIFY(other.shell.opened.empty());
}

// The settings page names the character set above the [Format] column, right-aligned with
// it; a reload follows a changed CHARSET. In a UTF-8 run the names in the lists and boxes
// are shown as they stand, not read as CP932.
void TMultiFormTest::settingsPageShowsCharset() {
  // The ini and every named file lie in a folder with a Japanese name, written as UTF-8 on disk.
  TempDir dir;
  const std::string folder = dir / "日本語/";
  const std::string ini = folder + "設定.ini";
  const std::string files = "[File]\r\nIN=" + folder + "入力.txt\r\nDICT=" + folder +
                            "辞書.txt\r\nOUT=" + folder + "出力.txt\r\n";
  WriteBytes(ini, files);
  Run run;
  // The path is handed over as CP932 bytes, yet Edit2 shows the same path as the UTF-8 name on
  // disk.
  run.iniPath = Charset::Cp932().FromUtf8(ini);  // a CP932 name so far
  QVERIFY(run.settings.Load(run.iniPath));
  TMultiForm& form = run.Form();
  form.show();
  form.PageControl1->setCurrentIndex(3);
  QCOMPARE(form.Label14->text(), QString("CP932"));
  QCOMPARE(form.Edit2->text(), Q(ini));
  QCOMPARE(form.Label14->parentWidget(), form.Panel1);

  // Adding CHARSET=utf-8 and reloading changes Label14 to "UTF-8". It stays on Label9's row, to
  // its right, with its right edge level with Memo2's.
  WriteBytes(ini, files + "[Format]\r\nCHARSET=utf-8\r\n");
  form.Button16->click();
  QVERIFY(run.ui.boxes.empty());
  QCOMPARE(form.Label14->text(), QString("UTF-8"));
  QCOMPARE(form.Label14->y(), form.Label9->y());
  QVERIFY(form.Label9->geometry().right() < form.Label14->geometry().left());
  QCOMPARE(form.Label14->geometry().right(), form.Memo2->geometry().right());
  QCOMPARE(form.Edit2->text(), Q(ini));

  // A dialog made in a UTF-8 run shows the settings' names as they stand.
  Run utf8;
  utf8.iniPath = ini;
  // The charset is set before Load, so the lists, Edit1 and Edit2 show the UTF-8 names as they
  // are, with Edit1 as the files' folder plus "Out".
  utf8.settings.SetCharset(Charset::Utf8());  // the run's names so far
  QVERIFY(utf8.settings.Load(ini));
  TMultiForm& shown = utf8.Form();
  QCOMPARE(shown.ListBoxD1->item(0)->text(), Q(folder + "入力.txt"));
  QCOMPARE(shown.ListBoxD2->item(0)->text(), Q(folder + "辞書.txt"));
  QCOMPARE(shown.Edit1->text(), Q(folder + "Out"));
  shown.show();
  shown.PageControl1->setCurrentIndex(3);
  QCOMPARE(shown.Edit2->text(), Q(ini));
}

// Start-up with a folder Multi beside the program and no Multi/autoexec.lst. The program's
// folder is that of the running binary, so the check runs a copy of this test binary in a
// folder of its own (startupChild below); in a terminal the program says the dialog needs a
// display.
void TMultiFormTest::startupShowsDialog() {
  // Lays out a program folder with Multi/, an ini, a one-line input and a one-line dictionary. It
  // then runs a copy of this test binary from there, once to close the dialog and once to run it.
  TempDir dir;
  const std::string bin = dir / "bin/";
  QVERIFY(FileSystem::Default(Charset::Cp932()).ForceDirectories(bin + "Multi"));
  WriteBytes(bin + "Xamo.ini",
             "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n[Message]\r\nEND=OFF\r\n");
  WriteBytes(bin + "in.txt", "abc\r\n");
  WriteBytes(bin + "dict.txt", "b X\r\n");
  const QString self = QCoreApplication::applicationFilePath();
  const QString copy = Q(bin + "TMultiFormTest");
  QVERIFY(QFile::copy(self, copy));

  for (QString action : {"close", "run"}) {
    QProcess child;
    child.setWorkingDirectory(Q(bin));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XAMO_MULTI_CHILD", action);
    // The offscreen platform lets the child build its dialog without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.start(copy, {"startupChild"});
    QVERIFY(child.waitForFinished(60000));
    // The child exits with 0 only if startupChild passed. On failure its standard output becomes
    // the message.
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
  }
  // Only the "run" pass writes output. With the dictionary line "b X" the input "abc" becomes
  // "aXc" in Out/, and the input file itself stays unchanged.
  QCOMPARE(ReadBytes(bin + "Out/in.txt"), std::string("aXc\r\n"));
  QCOMPARE(ReadBytes(bin + "in.txt"), std::string("abc\r\n"));

  // In a terminal the dialog's place is taken by its error, which ERROR=OFF silences like
  // every box; the run fails either way.
  QVERIFY(QFile::copy(XAMO_BINARY, Q(bin + "xamo")));
  for (bool errors : {true, false}) {
    WriteBytes(bin + "Xamo.ini",
               std::string("[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n"
                           "[Message]\r\nEND=OFF\r\n") +
                   (errors ? "" : "ERROR=OFF\r\n"));
    QProcess console;
    console.setWorkingDirectory(Q(bin));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XAMO_UI", "console");
    console.setProcessEnvironment(env);
    console.start(Q(bin + "xamo"), {});
    QVERIFY(console.waitForFinished(60000));
    // In console mode start-up exits with 1 both times. The message on standard error appears only
    // while ERROR is not OFF.
    QCOMPARE(console.exitCode(), 1);
    const QByteArray said = console.readAllStandardError();
    if (errors) {
      QVERIFY(
          said.contains("error: 複数ファイル指定のダイアログは画面のない端末では表示できません"));
    } else {
      QCOMPARE(said, QByteArray());
    }
  }
}

// Runs in the copy made by startupShowsDialog: start-up must show the dialog; the row
// closes it, or presses "実行" with the settings' lists and the default folder.
void TMultiFormTest::startupChild() {
  // Skipped in an ordinary run. Only the copy started by startupShowsDialog has XAMO_MULTI_CHILD
  // set.
  const QByteArray action = qgetenv("XAMO_MULTI_CHILD");
  if (action.isEmpty()) QSKIP("run by startupShowsDialog in a copy of this program");
  QtUi ui;
  TXamoMain main(ui, FileSystem::Default(Charset::Cp932()), {});
  bool shown = false;
  // FormCreate blocks while the dialog runs modally, so a timer polls every 10 ms for the form as
  // the active modal widget. It stops itself on the first hit so the button is clicked once.
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TMultiForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    poll.stop();
    shown = true;
    if (action == "run") {
      form->Button3->click();
    } else {
      form->Button4->click();
    }
  });
  poll.start(10);
  const int code = main.FormCreate();
  QVERIFY(shown);
  // FormCreate returns 0 after "実行" and 1 after "閉じる".
  QCOMPARE(code, action == "run" ? 0 : 1);
}

// Supplies the application object the widgets need and runs the private slots in declaration
// order.
QTEST_MAIN(TMultiFormTest)
#include "TMultiFormTest.moc"
