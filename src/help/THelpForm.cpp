// Tested by tests/gui/THelpFormTest.cpp.
#include "help/THelpForm.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>

#include "help/HelpText.h"
#include "platform/Ui.h"
#include "ui/look/DesktopLook.h"

namespace {

// Document margin in pixels on each side of a memo's text; ShowsEveryLine counts it, because the
// laid-out document size includes it.
constexpr int kMemoMargin = 2;
constexpr int kSmallestPixelSize = 9;

// The memos are read-only and take plain text only. With wrapping off, each help line stays one
// laid-out line, so ShowsEveryLine can also compare the text's width.
QTextEdit* MakeMemo(const char* name, QWidget* parent, const QRect& geometry) {
  auto* memo = new QTextEdit(parent);
  memo->setObjectName(name);
  memo->setGeometry(geometry);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  memo->setAcceptRichText(false);
  memo->setLineWrapMode(QTextEdit::NoWrap);
  memo->document()->setDocumentMargin(kMemoMargin);
  return memo;
}

// True when the memo shows every line whole without scroll bars: its laid-out text, margins
// included, fits within the memo's frame.
bool ShowsEveryLine(QTextEdit* memo) {
  const QSizeF text = memo->document()->documentLayout()->documentSize();
  const QRect room = memo->contentsRect();
  return text.height() <= room.height() && text.width() <= room.width();
}

// Fills a memo with lines in font. A face is often wider or taller than the one the window
// was laid out for, so it is made smaller until every line shows whole, never below
// kSmallestPixelSize.
void FillMemo(QTextEdit* memo, QFont font, const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << QString::fromStdString(line);
  memo->setPlainText(texts.join('\n'));
  // Starting at 13 px, this tries 13, 12, 11 and so on, and stops at the first size where every
  // line fits. If none fits, the memo ends at 9 px. If the font's pixel size is already below 9,
  // the loop does not run.
  for (int size = font.pixelSize(); size >= kSmallestPixelSize; --size) {
    font.setPixelSize(size);
    memo->setFont(font);
    // This runs after every font change and before the fit check, so the check measures the memo
    // as it will be shown.
    desktoplook::SpaceMemoLines(memo);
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
  // The window has a fixed size because every child below is placed at absolute pixel positions
  // inside it.
  setFixedSize(404, 372);
  setFont(desktoplook::ProportionalFont(12));
  QPalette face_palette = palette();
  // The window background takes the button face colour.
  face_palette.setColor(QPalette::Window, face_palette.color(QPalette::Button));
  setPalette(face_palette);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setGeometry(4, 4, 169, 361);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  QPalette window_palette = panel->palette();
  // The panel is painted in the base colour behind Memo1. Without setAutoFillBackground below, the
  // Window colour set here would not be painted.
  window_palette.setColor(QPalette::Window, window_palette.color(QPalette::Base));
  panel->setPalette(window_palette);
  panel->setAutoFillBackground(true);

  QTextEdit* memo1 = MakeMemo("Memo1", panel, QRect(8, 5, 153, 353));
  FillMemo(memo1, desktoplook::FixedPitchFont(13), HelpText::SampleLines());

  QTextEdit* memo2 = MakeMemo("Memo2", this, QRect(178, 4, 221, 253));
  // Memo2 takes focus only by a click, so Tab runs from Memo1 to Button1 to Button2.
  memo2->setFocusPolicy(Qt::ClickFocus);
  QPalette navy_palette = memo2->palette();
  navy_palette.setColor(QPalette::Base, navy_palette.color(QPalette::Button));
  navy_palette.setColor(QPalette::Text, QColor(0, 0, 128));
  memo2->setPalette(navy_palette);
  FillMemo(memo2, desktoplook::ProportionalFont(13), HelpText::ExplanationLines());

  auto* button1 = new QPushButton(QString::fromUtf8(HelpText::kButton1Caption), this);
  button1->setObjectName("Button1");
  button1->setGeometry(182, 281, 216, 25);
  connect(button1, &QPushButton::clicked, this, &THelpForm::Button1Click);

  auto* button2 = new QPushButton(QString::fromUtf8(HelpText::kButton2Caption), this);
  button2->setObjectName("Button2");
  button2->setGeometry(182, 328, 216, 25);
  // As the default button, Button2 is pressed by Enter.
  button2->setDefault(true);
  // The close button gives kModalCancel, the same result as reject.
  connect(button2, &QPushButton::clicked, this, [this] { done(kModalCancel); });

  setTabOrder(memo1, button1);
  setTabOrder(button1, button2);
  memo1->setFocus();
}

// WriteSample asks, writes and reports, then returns kModalOk or kModalCancel. The window closes
// with that result either way.
void THelpForm::Button1Click() { done(HelpText::WriteSample(ui_, files_, ini_path_)); }

void THelpForm::keyPressEvent(QKeyEvent* event) {
  // Escape with no modifiers is accepted here so QDialog never turns it into reject. Escape with
  // modifiers, and every other key, goes on to QDialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void THelpForm::reject() { done(kModalCancel); }
