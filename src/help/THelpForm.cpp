// Tested by tests/gui/THelpFormTest.cpp.
#include "help/THelpForm.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "help/HelpText.h"
#include "platform/Ui.h"

namespace {

constexpr int kMemoMargin = 2;
constexpr int kSmallestPixelSize = 9;

// The window's faces are "ＭＳ Ｐゴシック" and "ＭＳ ゴシック"; where they are missing, the
// nearest Japanese font of the same kind (proportional or fixed pitch) stands in.
QFont ProportionalFont(int pixel_size) {
  QFont font;
  font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic", "VL PGothic",
                    "Noto Sans CJK JP", "sans-serif"});
  font.setPixelSize(pixel_size);
  return font;
}

QFont FixedPitchFont(int pixel_size) {
  QFont font;
  font.setFamilies({QString::fromUtf8("ＭＳ ゴシック"), "MS Gothic", "IPAGothic", "VL Gothic",
                    "Noto Sans Mono CJK JP", "monospace"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(pixel_size);
  // Drawn without smoothing, so that the sample reads crisp at this small size; smoothed, a
  // one-pixel stroke such as "_" between two pixel rows fades to grey.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QPlainTextEdit* MakeMemo(const char* name, QWidget* parent, const QRect& geometry) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setGeometry(geometry);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->document()->setDocumentMargin(kMemoMargin);
  return memo;
}

// True when the memo shows every line whole without scroll bars. The memo's own layout is
// asked, by the rule the memo uses for its scroll bars: the lines' heights must fit the
// height below the top margin, less one pixel, and the widest line the width within the
// margins, less one pixel for the caret.
bool ShowsEveryLine(QPlainTextEdit* memo) {
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(memo->document()->documentLayout());
  if (layout == nullptr) return true;
  qreal height = 0;
  qreal width = 0;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    layout->ensureBlockLayout(block);
    height += layout->blockBoundingRect(block).height();
    width = std::max(width, block.layout()->maximumWidth());
  }
  return height <= memo->height() - kMemoMargin - 1 && width <= memo->width() - 2 * kMemoMargin - 1;
}

// Fills a memo with lines in font. A stand-in font is often wider or taller than the face
// the window was laid out for, so it is made smaller until every line shows whole, never
// below kSmallestPixelSize.
void FillMemo(QPlainTextEdit* memo, QFont font, const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << QString::fromStdString(line);
  memo->setPlainText(texts.join('\n'));
  for (int size = font.pixelSize(); size >= kSmallestPixelSize; --size) {
    font.setPixelSize(size);
    memo->setFont(font);
    if (ShowsEveryLine(memo)) break;
  }
}

}  // namespace

THelpForm::THelpForm(const std::string& ini_path, Ui& ui, FileSystem& files, QWidget* parent)
    : QDialog(parent), ini_path_(ini_path), ui_(ui), files_(files) {
  setObjectName("HelpForm");
  setWindowTitle(QString::fromUtf8(HelpText::kCaption));
  // A dialog frame with a title and no title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(404, 372);
  setFont(ProportionalFont(12));
  QPalette face_palette = palette();
  face_palette.setColor(QPalette::Window, face_palette.color(QPalette::Button));
  setPalette(face_palette);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setGeometry(4, 4, 169, 361);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  QPalette window_palette = panel->palette();
  window_palette.setColor(QPalette::Window, window_palette.color(QPalette::Base));
  panel->setPalette(window_palette);
  panel->setAutoFillBackground(true);

  QPlainTextEdit* memo1 = MakeMemo("Memo1", panel, QRect(8, 5, 153, 353));
  FillMemo(memo1, FixedPitchFont(13), HelpText::SampleLines());

  QPlainTextEdit* memo2 = MakeMemo("Memo2", this, QRect(178, 4, 221, 253));
  memo2->setFocusPolicy(Qt::ClickFocus);
  QPalette navy_palette = memo2->palette();
  navy_palette.setColor(QPalette::Base, navy_palette.color(QPalette::Button));
  navy_palette.setColor(QPalette::Text, QColor(0, 0, 128));
  memo2->setPalette(navy_palette);
  FillMemo(memo2, ProportionalFont(13), HelpText::ExplanationLines());

  auto* button1 = new QPushButton(QString::fromUtf8(HelpText::kButton1Caption), this);
  button1->setObjectName("Button1");
  button1->setGeometry(182, 281, 216, 25);
  connect(button1, &QPushButton::clicked, this, &THelpForm::Button1Click);

  auto* button2 = new QPushButton(QString::fromUtf8(HelpText::kButton2Caption), this);
  button2->setObjectName("Button2");
  button2->setGeometry(182, 328, 216, 25);
  button2->setDefault(true);
  connect(button2, &QPushButton::clicked, this, [this] { done(kModalCancel); });

  setTabOrder(memo1, button1);
  setTabOrder(button1, button2);
  memo1->setFocus();
}

void THelpForm::Button1Click() { done(HelpText::WriteSample(ui_, files_, ini_path_)); }

void THelpForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void THelpForm::reject() { done(kModalCancel); }
