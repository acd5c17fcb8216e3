/*
 * Keeps progress state in memory and writes it as one carriage-return line on standard error. The
 * setters only store values; caption changes, position changes, Show and Pump redraw through Draw,
 * which does nothing off a terminal or while hidden and limits unforced redraws to one per 200 ms.
 */
#include "ui/console/ConsoleProgressView.h"

#include <unistd.h>

#include <cstdio>

#include "platform/TerminationSignals.h"

ConsoleProgressView::ConsoleProgressView() : tty_(isatty(2) == 1) {}

ConsoleProgressView::~ConsoleProgressView() { Hide(); }

void ConsoleProgressView::SetCaption(const std::string& text) {
  caption_ = text;
  Draw(true);
}

void ConsoleProgressView::SetBarMaximum(std::uint64_t maximum) { maximum_ = maximum; }

void ConsoleProgressView::SetBarPosition(std::uint64_t position) {
  position_ = position;
  Draw(false);
}

void ConsoleProgressView::SetLabelText(int label, const std::string& text) {
  // Only labels 1 to 3 are kept, with slot 0 unused; the text appears on the next redraw, not now.
  if (label >= 1 && label <= 3) labels_[label] = text;
}

void ConsoleProgressView::SetLabelVisible(int label, bool visible) {
  if (label >= 1 && label <= 3) label_visible_[label] = visible;
}

void ConsoleProgressView::Show() {
  if (visible_) return;
  visible_ = true;
  Draw(true);
}

void ConsoleProgressView::Hide() {
  if (!visible_) return;
  visible_ = false;
  Clear();
}

void ConsoleProgressView::Pump() {
  if (termsignals::TakeRequest() && abort_) abort_();
  Draw(false);
}

void ConsoleProgressView::Draw(bool force) {
  if (!tty_ || !visible_) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - last_draw_ < std::chrono::milliseconds(200)) return;
  last_draw_ = now;
  // Example: position 37 of 200 gives 18%, so 18/5 = 3 '#' followed by 17 '.'; a zero maximum
  // shows 100% instead of dividing.
  int percent = maximum_ == 0 ? 100 : static_cast<int>(position_ * 100 / maximum_);
  if (percent > 100) percent = 100;
  char bar[21];
  for (int i = 0; i < 20; ++i) bar[i] = i < percent / 5 ? '#' : '.';
  bar[20] = 0;
  std::string labels;
  for (int i = 1; i <= 3; ++i)
    if (label_visible_[i]) labels += (labels.empty() ? " " : "") + labels_[i];
  std::fprintf(stderr, "\r\x1b[K%s [%s] %3d%%%s", caption_.c_str(), bar, percent, labels.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void ConsoleProgressView::Clear() {
  // drawn_ keeps Clear from erasing a line that this view did not write.
  if (!tty_ || !drawn_) return;
  std::fprintf(stderr, "\r\x1b[K");
  std::fflush(stderr);
  drawn_ = false;
}
