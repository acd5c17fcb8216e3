// The help window: its controls and texts, the write button's branches, and closing it.
// The button's question and boxes go to a scripted front-end, so nothing ever blocks.
#include "help/THelpForm.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>
#include <cstdlib>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "support/FakeUi.h"
#include "support/SampleSettings.h"
#include "support/TempDir.h"

namespace {

QStringList SampleLines() {
  QStringList lines;
  for (const std::string& line : SampleSettingsLines()) lines << QString::fromStdString(line);
  return lines;
}
const QStringList kSampleLines = SampleLines();

const QStringList kExplanationLines = {
    "",
    " 入力ファイル sample.txt を",
    " 辞書ファイル sample_dict.txt を使って",
    " 出力ファイル sample_out.txt へ",
    " 書き出すサンプルです。",
    "",
    "  [Format] セクションでは",
    "  辞書ファイルの区切り文字がカンマ",
    "  であることを、また、先頭に//のある",
    "  行はコメント行として扱うということを",
    "  指定しています。",
    "",
    " 正規表現を使うにはMODE=3にして",
    " ください。",
    "",
    " 複数ファイル指定画面を出すには",
    " Xamo.exeのあるフォルダにMultiと",
    " いうフォルダを作成してください。",
};

template <typename T>
T* Child(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(name);
  if (child == nullptr) qWarning("missing control %s", name);
  return child;
}

}  // namespace

class THelpFormTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAndTexts();
  void button1_data();
  void button1();
  void closingWritesNothing_data();
  void closingWritesNothing();
  void escapeDoesNotClose();
  void memosShowEveryLineWhole();
};

void THelpFormTest::controlsAndTexts() {
  FakeUi ui;
  THelpForm form("/nowhere/Xamo.ini", ui, FileSystem::Default(Charset::Cp932()));
  QCOMPARE(form.objectName(), QString("HelpForm"));
  QCOMPARE(form.windowTitle(), QString("[Xamo] iniファイルの説明"));
  QCOMPARE(form.size(), QSize(404, 372));
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));

  auto* panel = Child<QWidget>(form, "Panel1");
  auto* memo1 = Child<QTextEdit>(form, "Memo1");
  auto* memo2 = Child<QTextEdit>(form, "Memo2");
  auto* button1 = Child<QPushButton>(form, "Button1");
  auto* button2 = Child<QPushButton>(form, "Button2");
  QVERIFY(panel && memo1 && memo2 && button1 && button2);
  QCOMPARE(memo1->parentWidget(), panel);
  QCOMPARE(panel->geometry(), QRect(4, 4, 169, 361));
  QCOMPARE(memo2->geometry(), QRect(178, 4, 221, 253));
  QCOMPARE(button1->geometry(), QRect(182, 281, 216, 25));
  QCOMPARE(button2->geometry(), QRect(182, 328, 216, 25));

  QCOMPARE(memo1->toPlainText().split('\n'), kSampleLines);
  QVERIFY(memo1->isReadOnly());
  // Fixed pitch the Japanese way: every half-width character as wide as any other, and a
  // full-width one as wide as two (to the face's rounding of advances, well below a pixel).
  QFontMetricsF metrics(memo1->font());
  QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
  QVERIFY(qAbs(metrics.horizontalAdvance(QString("設")) - 2 * metrics.horizontalAdvance('W')) <
          0.05);
  QCOMPARE(memo2->toPlainText().split('\n'), kExplanationLines);
  QVERIFY(memo2->isReadOnly());
  QCOMPARE(memo2->palette().color(QPalette::Text), QColor(0, 0, 128));
  QVERIFY(!(memo2->focusPolicy() & Qt::TabFocus));

  QCOMPARE(button1->text(), QString("このサンプルをXamo.iniとして書き出す"));
  QCOMPARE(button2->text(), QString("閉じる"));
  QVERIFY(button2->isDefault());
  QVERIFY(!button1->isDefault());
}

// One press of Button1 in a folder prepared by the row; the window closes every time.
void THelpFormTest::button1_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("prepare");  // "", "folder" (a folder named Xamo.ini), "immutable"
  QTest::addColumn<int>("result");
  QTest::addColumn<bool>("wrote");
  QTest::addColumn<QString>("lastBox");  // the box after the question ("" = none)
  QTest::newRow("yes writes the sample")
      << kAnswerYes << "" << kModalOk << true << "%1 にXamo.ini を出力しました";
  QTest::newRow("no writes nothing") << kAnswerNo << "" << kModalCancel << false << "";
  QTest::newRow("folder named Xamo.ini")
      << kAnswerYes << "folder" << kModalCancel << false << "ファイルのOpenができませんでした";
  QTest::newRow("read-only immutable Xamo.ini")
      << kAnswerYes << "immutable" << kModalCancel << false << "ファイルのOpenができませんでした";
}

void THelpFormTest::button1() {
  QFETCH(int, answer);
  QFETCH(QString, prepare);
  QFETCH(int, result);
  QFETCH(bool, wrote);
  QFETCH(QString, lastBox);
  TempDir dir;
  const std::string target = dir / "Xamo.ini";
  const std::string quoted = "'" + target + "'";
  bool immutable = false;
  if (prepare == "folder") {
    QCOMPARE(mkdir(target.c_str(), 0777), 0);
  } else if (prepare == "immutable") {
    // The tests may run as the superuser, who may write read-only files; an immutable file
    // stops everyone.
    WriteBytes(target, "old");
    QCOMPARE(chmod(target.c_str(), 0444), 0);
    immutable = std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) == 0;
    if (!immutable && geteuid() == 0) QSKIP("running as root without chattr +i support");
  }
  FakeUi ui;
  ui.answers = {answer};
  // The missing settings file had another name: the sample is still Xamo.ini.
  THelpForm form(dir / "missing.ini", ui, FileSystem::Default(Charset::Cp932()));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QTest::mouseClick(Child<QPushButton>(form, "Button1"), Qt::LeftButton);

  if (immutable) QCOMPARE(std::system(("chattr -i " + quoted).c_str()), 0);
  QVERIFY(!form.isVisible());
  QCOMPARE(form.result(), result);
  QVERIFY(!ui.boxes.empty());
  QVERIFY(ui.boxes[0].question);
  QCOMPARE(QString::fromStdString(ui.boxes[0].text),
           QString::fromStdString(dir.Path()) + " にXamo.ini を出力してよろしいですか？");
  if (lastBox.isEmpty()) {
    QCOMPARE(ui.boxes.size(), std::size_t{1});
  } else {
    QCOMPARE(ui.boxes.size(), std::size_t{2});
    QVERIFY(!ui.boxes[1].question);
    QCOMPARE(ui.boxes[1].kind, wrote ? MsgKind::Information : MsgKind::Error);
    if (wrote) lastBox = lastBox.arg(QString::fromStdString(dir.Path()));
    QCOMPARE(QString::fromStdString(ui.boxes[1].text), lastBox);
  }
  if (wrote) {
    // The file holds exactly what Memo1 shows, each line ended by CR LF.
    QString shown = Child<QTextEdit>(form, "Memo1")->toPlainText();
    std::string bytes = ReadBytes(target);
    QCOMPARE(bytes, SampleSettingsBytes());
    QCOMPARE(QString::fromStdString(bytes), shown.replace("\n", "\r\n") + "\r\n");
  } else if (prepare.isEmpty()) {
    QVERIFY(!PathExists(target));
  } else if (prepare == "immutable") {
    QCOMPARE(ReadBytes(target), std::string("old"));
  }
  QVERIFY(!PathExists(dir / "missing.ini"));
}

void THelpFormTest::closingWritesNothing_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Button2 clicked") << "click";
  QTest::newRow("Enter in the sample") << "enter";
  QTest::newRow("Enter on Button2") << "enter-button2";
}

void THelpFormTest::closingWritesNothing() {
  QFETCH(QString, how);
  TempDir dir;
  FakeUi ui;
  ui.answers = {kAnswerYes};  // were anything asked, it would be allowed to write
  THelpForm form(dir / "Xamo.ini", ui, FileSystem::Default(Charset::Cp932()));
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));

  if (how == "click") {
    QTest::mouseClick(Child<QPushButton>(form, "Button2"), Qt::LeftButton);
  } else {
    QWidget* target = Child<QWidget>(form, how == "enter" ? "Memo1" : "Button2");
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
  }

  QVERIFY(!form.isVisible());
  QCOMPARE(form.result(), kModalCancel);
  QVERIFY(ui.boxes.empty());
  QVERIFY(!PathExists(dir / "Xamo.ini"));
}

void THelpFormTest::escapeDoesNotClose() {
  FakeUi ui;
  THelpForm form("/nowhere/Xamo.ini", ui, FileSystem::Default(Charset::Cp932()));
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(form.isVisible());
  QVERIFY(ui.boxes.empty());
}

// The memos are laid out for one face; whatever face stands in, every line shows whole
// and no scroll bar appears.
void THelpFormTest::memosShowEveryLineWhole() {
  FakeUi ui;
  THelpForm form("/nowhere/Xamo.ini", ui, FileSystem::Default(Charset::Cp932()));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  for (const char* name : {"Memo1", "Memo2"}) {
    auto* memo = Child<QTextEdit>(form, name);
    QVERIFY2(!memo->verticalScrollBar()->isVisible(), name);
    QVERIFY2(!memo->horizontalScrollBar()->isVisible(), name);
    QVERIFY2(memo->font().pixelSize() >= 9, name);
  }
}

QTEST_MAIN(THelpFormTest)
#include "THelpFormTest.moc"
