// Tested by tests/gui/THelpFormTest.cpp.
#include "help/THelpForm.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "help/HelpText.h"
#include "platform/Ui.h"

namespace {

// The window's faces are the Japanese system fonts; where they are missing, the nearest
// Japanese font of the same kind (proportional or fixed pitch) stands in.
QFont ProportionalFont(int pixelSize) {
  QFont font;
  font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic",
                    "VL PGothic", "Noto Sans CJK JP", "sans-serif"});
  font.setPixelSize(pixelSize);
  return font;
}

QFont FixedPitchFont(int pixelSize) {
  QFont font;
  font.setFamilies({QString::fromUtf8("ＭＳ ゴシック"), "MS Gothic", "IPAGothic", "VL Gothic",
                    "Noto Sans Mono CJK JP", "monospace"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  return font;
}

QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list.join('\n');
}

QPlainTextEdit* MakeMemo(const char* name, QWidget* parent, const QRect& geometry) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setGeometry(geometry);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  return memo;
}

}  // namespace

THelpForm::THelpForm(const std::string& iniPath, Ui& ui, QWidget* parent)
    : QDialog(parent), ini_path_(iniPath), ui_(ui) {
  setObjectName("HelpForm");
  setWindowTitle(QString::fromUtf8(HelpText::kCaption));
  // A dialog frame with a title and no title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(404, 372);
  setFont(ProportionalFont(12));
  QPalette facePalette = palette();
  facePalette.setColor(QPalette::Window, facePalette.color(QPalette::Button));
  setPalette(facePalette);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setGeometry(4, 4, 169, 361);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  QPalette windowPalette = panel->palette();
  windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Base));
  panel->setPalette(windowPalette);
  panel->setAutoFillBackground(true);

  QPlainTextEdit* memo1 = MakeMemo("Memo1", panel, QRect(8, 5, 153, 353));
  memo1->setFont(FixedPitchFont(13));
  memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo1->setPlainText(Joined(HelpText::SampleLines()));

  QPlainTextEdit* memo2 = MakeMemo("Memo2", this, QRect(178, 4, 221, 253));
  memo2->setFocusPolicy(Qt::ClickFocus);
  memo2->setFont(ProportionalFont(13));
  QPalette navyPalette = memo2->palette();
  navyPalette.setColor(QPalette::Base, navyPalette.color(QPalette::Button));
  navyPalette.setColor(QPalette::Text, QColor(0, 0, 128));
  memo2->setPalette(navyPalette);
  memo2->setPlainText(Joined(HelpText::ExplanationLines()));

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

void THelpForm::Button1Click() { done(HelpText::WriteSample(ui_, ini_path_)); }

void THelpForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void THelpForm::reject() { done(kModalCancel); }
