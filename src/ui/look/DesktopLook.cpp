#include "ui/look/DesktopLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

// Outside any namespace, as the resource system asks: the icon's resource lives in a static
// library, whose objects a program links only when something refers to them.
static void InitResources() { Q_INIT_RESOURCE(xamo); }

namespace {

// Installed families in order of preference; the first ones have no bitmap strikes and draw
// U+005C as a backslash.
const char* const kProportionalFamilies[] = {"Noto Sans CJK JP", "Source Han Sans JP", "VL PGothic",
                                             "IPAexGothic", "IPAPGothic"};
const char* const kFixedPitchFamilies[] = {"Noto Sans Mono CJK JP", "Source Han Code JP",
                                           "VL Gothic", "IPAGothic"};

// The glyphs that reach highest and lowest in a Japanese text, for a memo without text.
const char* const kTallAndDeep = "[|_gjy入力ファイル漢]";

const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

template <std::size_t N>
QString FirstInstalled(const char* const (&families)[N]) {
  static const QStringList installed = QFontDatabase::families();
  for (const char* family : families) {
    if (installed.contains(QString::fromUtf8(family), Qt::CaseInsensitive))
      return QString::fromUtf8(family);
  }
  return {};
}

QFont Face(const QString& family, const char* generic, int pixel_size) {
  QFont font;
  font.setFamilies(family.isEmpty() ? QStringList{generic} : QStringList{family, generic});
  font.setPixelSize(pixel_size);
  return font;
}

}  // namespace

namespace desktoplook {

QFont ProportionalFont(int pixel_size) {
  return Face(FirstInstalled(kProportionalFamilies), "sans-serif", pixel_size);
}

QFont FixedPitchFont(int pixel_size) {
  QFont font = Face(FirstInstalled(kFixedPitchFamilies), "monospace", pixel_size);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

void SpaceMemoLines(QTextEdit* memo) {
  QString text = memo->toPlainText();
  text.remove(QChar('\n'));
  if (text.isEmpty()) text = QString::fromUtf8(kTallAndDeep);
  const QRectF ink = QFontMetricsF(memo->font()).tightBoundingRect(text);
  QTextBlockFormat format;
  format.setLineHeight(std::ceil(ink.height()) + 1, QTextBlockFormat::FixedHeight);
  QTextCursor all(memo->document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(format);
  memo->document()->setModified(false);
}

QIcon ProgramIcon() {
  InitResources();
  QSvgRenderer artwork(QStringLiteral(":/xamo/xamo.svg"));
  QIcon icon;
  for (int size : kIconSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    artwork.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void Install() {
  QFont font = QApplication::font();
  const QString family = FirstInstalled(kProportionalFamilies);
  if (!family.isEmpty()) font.setFamilies({family, "sans-serif"});
  QApplication::setFont(font);
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace desktoplook
