// The windows' faces, memo lines and icon, looked at as pixels: a face that draws U+005C as
// a yen sign is refused, and the memos' lines never touch each other or their borders.
// ctest runs the suite at scale 1 and 1.5.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/RunPlan.h"
#include "help/THelpForm.h"
#include "multi/TMultiForm.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeUi.h"
#include "ui/look/DesktopLook.h"

namespace {

QImage Render(const QString& text, const QFont& font) {
  const int em = QFontMetrics(font).height();
  const QSize size(2 * em * static_cast<int>(text.size() + 1), 3 * em);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
  return image;
}

// How much more ink the upper left quarter of a glyph's box holds than its upper right:
// large for a backslash, about 1 for a yen sign, which is symmetric.
double UpperLeftOverRight(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 255) box |= QRect(x, y, 1, 1);
    }
  }
  double left = 0;
  double right = 0;
  for (int y = box.top(); y < box.top() + box.height() / 2; ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const double ink = 255 - qGray(image.pixel(x, y));
      (x < box.left() + box.width() / 2 ? left : right) += ink;
    }
  }
  return left / std::max(right, 1.0);
}

// The rows and the leftmost column of a memo's viewport that hold ink, in device pixels.
struct Ink {
  int top = -1;
  int bottom = -1;
  int left = -1;
};

Ink InkOf(QTextEdit* memo) {
  const QImage image = memo->viewport()->grab().toImage();
  const QRgb background = memo->palette().color(QPalette::Base).rgb();
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == background) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      if (ink.left < 0 || x < ink.left) ink.left = x;
    }
  }
  return ink;
}

// Each line of the memo drawn alone, where it stands: its ink keeps a blank row from the ink
// of the next line, and from the memo's edges; no scroll bar is needed.
void CheckMemo(QTextEdit* memo) {
  const QString name = memo->objectName();
  const QString text = memo->toPlainText();
  const QStringList lines = text.split('\n');
  const QTextBlockFormat spacing = memo->document()->begin().blockFormat();
  QVERIFY2(!memo->verticalScrollBar()->isVisible(), qPrintable(name));
  const int height = memo->viewport()->grab().toImage().height();
  Ink previous;
  for (int i = 0; i < lines.size(); ++i) {
    QStringList alone(lines.size(), QString());
    alone[i] = lines[i];
    memo->setPlainText(alone.join('\n'));
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    all.setBlockFormat(spacing);
    const Ink ink = InkOf(memo);
    if (ink.top < 0) continue;  // an empty line
    const QString where = QString("%1, line %2 \"%3\"").arg(name).arg(i + 1).arg(lines[i]);
    QVERIFY2(ink.top > 0 && ink.bottom < height - 1 && ink.left > 0,
             qPrintable(where + QString(" ink %1-%2 left %3 height %4")
                                    .arg(ink.top)
                                    .arg(ink.bottom)
                                    .arg(ink.left)
                                    .arg(height)));
    if (previous.top >= 0) {
      QVERIFY2(previous.bottom + 1 < ink.top,
               qPrintable(where + QString(" starts at row %1, the line above ends at row %2")
                                      .arg(ink.top)
                                      .arg(previous.bottom)));
    }
    previous = ink;
  }
  memo->setPlainText(text);
  QTextCursor all(memo->document());
  all.select(QTextCursor::Document);
  all.setBlockFormat(spacing);
}

}  // namespace

class DesktopLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { desktoplook::Install(); }
  void facesDrawBackslash_data();
  void facesDrawBackslash();
  void memoLinesKeepApart();
  void windowsShowTheIcon();
};

void DesktopLookTest::facesDrawBackslash_data() {
  QTest::addColumn<QFont>("font");
  for (int size : {11, 12, 13}) {
    const QByteArray at = QByteArray::number(size) + " px";
    QTest::newRow("proportional " + at) << desktoplook::ProportionalFont(size);
    QTest::newRow("fixed pitch " + at) << desktoplook::FixedPitchFont(size);
  }
  QTest::newRow("windows and boxes") << QApplication::font();
}

// The IPA faces draw U+005C as a yen sign, as the forbidden-character message showed it
// (and have bitmap strikes at these sizes, which the pictures of the windows show).
void DesktopLookTest::facesDrawBackslash() {
  QFETCH(QFont, font);
  const QString family = QFontInfo(font).family();
  const double backslash = UpperLeftOverRight(Render("\\", font));
  QVERIFY2(backslash > 3, qPrintable(QString("%1: %2").arg(family).arg(backslash)));
}

void DesktopLookTest::memoLinesKeepApart() {
  FakeUi ui;
  THelpForm help("/nowhere/Xamo.ini", ui, FileSystem::Default(Charset::Cp932()));
  help.show();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  for (const char* name : {"Memo1", "Memo2"}) CheckMemo(help.findChild<QTextEdit*>(name));

  CMsg msg(&ui);
  CIni settings(&msg);
  settings.InPath = "/home/u/in.txt";
  settings.DictPath = "/home/u/dict.txt";
  settings.OutPath = "/home/u/out.txt";
  RunPlan plan;
  TMultiForm multi(plan, settings, msg, "/home/u/Xamo.ini");
  multi.show();
  multi.PageControl1->setCurrentIndex(3);
  QVERIFY(QTest::qWaitForWindowExposed(&multi));
  for (QTextEdit* memo : {multi.Memo1, multi.Memo2, multi.Memo3}) CheckMemo(memo);

  // Text that reaches high and low, in the faces at small sizes.
  for (int size : {9, 11, 13}) {
    for (const QFont& font :
         {desktoplook::ProportionalFont(size), desktoplook::FixedPitchFont(size)}) {
      QTextEdit memo;
      memo.setObjectName(QString("%1 %2 px").arg(QFontInfo(font).family()).arg(size));
      memo.resize(300, 200);
      memo.setFont(font);
      memo.setReadOnly(true);  // as the windows' memos are: no caret
      memo.setLineWrapMode(QTextEdit::NoWrap);
      memo.document()->setDocumentMargin(2);
      memo.setPlainText(
          QString::fromUtf8("NOZERO_DICTOUT=NO\n[Format]\ngjy_入力ファイル|\nDICT_LF=CRLF"));
      desktoplook::SpaceMemoLines(&memo);
      memo.show();
      QVERIFY(QTest::qWaitForWindowExposed(&memo));
      CheckMemo(&memo);
    }
  }
}

void DesktopLookTest::windowsShowTheIcon() {
  const QIcon icon = QApplication::windowIcon();
  QVERIFY(!icon.isNull());
  // The artwork: a blue rounded square with white pages.
  const QImage image = icon.pixmap(64, 64).toImage();
  const auto at = [&](int x, int y) {  // in the artwork's 64 x 64 units, at any scale
    return image.pixelColor(x * image.width() / 64, y * image.height() / 64);
  };
  QCOMPARE(at(32, 4), QColor("#1f4e8c"));
  QCOMPARE(at(15, 15), QColor("#ffffff"));
  QCOMPARE(at(0, 0).alpha(), 0);
  FakeUi ui;
  THelpForm help("/nowhere/Xamo.ini", ui, FileSystem::Default(Charset::Cp932()));
  QCOMPARE(help.windowIcon().cacheKey(), icon.cacheKey());
}

QTEST_MAIN(DesktopLookTest)
#include "DesktopLookTest.moc"
