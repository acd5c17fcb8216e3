#include "ui/qt/XamoMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/TerminationSignals.h"

namespace {

// What a title bar needs beside its caption: the window manager's icon and buttons, and
// the margins around them.
constexpr int kTitleBarExtra = 120;

}  // namespace

XamoMainWindow::XamoMainWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("XamoMain");
  setWindowTitle("XamoMain");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(kClientWidth, kClientHeight);
  client_ = new QWidget(this);
  client_->setGeometry(0, 0, kClientWidth, kClientHeight);

  auto make_label = [this](const char* name, const char* text, int x, int y, int w, int h) {
    auto* l = new QLabel(QString::fromUtf8(text), client_);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    l->setVisible(false);
    return l;
  };
  label3_ = make_label("Label3", "11111", 225, 4, 30, 11);
  label3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label1_ = make_label("Label1", "Line: 1", 14, 4, 31, 11);
  label2_ = make_label("Label2", "11111", 189, 4, 30, 11);
  label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  bar_ = new QProgressBar(client_);
  bar_->setObjectName("ProgressBar1");
  bar_->setGeometry(12, 16, 244, 16);
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);

  button1_ = new QPushButton(QString::fromUtf8("中止"), client_);
  button1_->setObjectName("Button1");
  button1_->setGeometry(101, 44, 65, 21);
  connect(button1_, &QPushButton::clicked, this, &XamoMainWindow::Button1Click);
}

void XamoMainWindow::Button1Click() {
  if (abort_)
    abort_();
  else
    Hide();
}

void XamoMainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (isVisible()) Button1Click();
}

void XamoMainWindow::SetCaption(const std::string& text) {
  ShowPendingLabels();
  const QString caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  setWindowTitle(caption);
  // The window grows so that the title bar shows the whole caption (the file being
  // replaced); the controls keep their place in the middle.
  const int width = WidthForCaption(caption);
  if (width == this->width()) return;
  setFixedSize(width, kClientHeight);
  client_->move((width - kClientWidth) / 2, 0);
  if (isVisible()) CentreOnScreen();
}

int XamoMainWindow::WidthForCaption(const QString& caption) const {
  // Title bars draw their caption in a bold face of about the desktop's size.
  QFont title_font = QApplication::font();
  title_font.setBold(true);
  const int needed = QFontMetrics(title_font).horizontalAdvance(caption) + kTitleBarExtra;
  int widest = kClientWidth;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    widest = std::max(widest, screen->availableGeometry().width() / 2);
  }
  return std::clamp(needed, kClientWidth, widest);
}

void XamoMainWindow::SetBarMaximum(std::uint64_t maximum) {
  ShowPendingLabels();
  maximum_ = maximum;
  scale_shift_ = 0;
  while ((maximum >> scale_shift_) > 0x7FFFFFFFull) ++scale_shift_;
  bar_->setMaximum(static_cast<int>(maximum >> scale_shift_));
  shown_ = position_ > maximum_ ? maximum_ : position_;
  bar_->setValue(static_cast<int>(shown_ >> scale_shift_));
}

void XamoMainWindow::SetBarPosition(std::uint64_t position) {
  // The bar moves on once per line: the labels show the last values of the line before.
  ShowPendingLabels();
  position_ = position;
  // The pass moves the bar once per line; the widget only hears of it when the bar would
  // move by a visible amount (1/512 of its length), or reaches its end, or goes back.
  if (position >= shown_ && position - shown_ < maximum_ / 512 && position < maximum_) return;
  shown_ = position;
  std::uint64_t clamped = position > maximum_ ? maximum_ : position;
  bar_->setValue(static_cast<int>(clamped >> scale_shift_));
}

QLabel* XamoMainWindow::Label(int label) const {
  switch (label) {
    case 1:
      return label1_;
    case 2:
      return label2_;
    case 3:
      return label3_;
  }
  return nullptr;
}

void XamoMainWindow::PlaceRightJustified(QLabel* label, int right_edge) {
  // Labels size themselves to their text; a right-justified one keeps its right edge.
  int width = label->sizeHint().width();
  label->setGeometry(right_edge - width, label->y(), width, label->height());
}

void XamoMainWindow::SetLabelText(int label, const std::string& text) {
  if (label < 1 || label > 3) return;
  const auto index = static_cast<std::size_t>(label - 1);
  pending_text_[index] = text;
  text_pending_[index] = true;
  any_pending_ = true;
}

void XamoMainWindow::ShowPendingLabels() {
  if (!any_pending_) return;
  any_pending_ = false;
  for (int label = 1; label <= 3; ++label) {
    const auto index = static_cast<std::size_t>(label - 1);
    if (!text_pending_[index]) continue;
    text_pending_[index] = false;
    QLabel* l = Label(label);
    const std::string& text = pending_text_[index];
    l->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (label == 1) {
      l->resize(l->sizeHint().width(), l->height());
    } else {
      PlaceRightJustified(l, l->x() + l->width());
    }
  }
}

void XamoMainWindow::SetLabelVisible(int label, bool visible) {
  ShowPendingLabels();
  if (QLabel* l = Label(label)) l->setVisible(visible);
}

void XamoMainWindow::PlaceLabel2BesideLabel3() {
  ShowPendingLabels();
  // Label2 is empty here, so its left edge at Label3's left edge minus 2 puts its right
  // edge there too: being right-justified, the numbers it shows then end just left of
  // Label3 and the two read as one figure.
  label2_->setGeometry(label3_->x() - 2, label2_->y(), 0, label2_->height());
}

void XamoMainWindow::Show() {
  ShowPendingLabels();
  if (isVisible()) return;
  CentreOnScreen();
  show();
}

void XamoMainWindow::CentreOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = screen->availableGeometry();
    move(r.center() - rect().center());
  }
}

void XamoMainWindow::Hide() {
  ShowPendingLabels();
  hide();
}

void XamoMainWindow::TakeSignalRequest() {
  if (termsignals::TakeRequest()) Button1Click();
}
