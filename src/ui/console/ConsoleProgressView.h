// The progress window in a terminal: a one-line display on standard error, drawn only when
// standard error is a terminal and redrawn at most a few times a second. Ctrl-C, SIGTERM
// and SIGHUP act as the abort button: the process records them (TerminationSignals), and
// the next processing of pending messages calls the abort handler.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/Ui.h"

class ConsoleProgressView : public ProgressView {
 public:
  ConsoleProgressView();
  ~ConsoleProgressView() override;

  void SetCaption(const std::string& text) override;
  void SetBarMaximum(std::uint64_t maximum) override;
  void SetBarPosition(std::uint64_t position) override;
  std::uint64_t BarPosition() const override { return position_; }
  void SetLabelText(int label, const std::string& text) override;
  void SetLabelVisible(int label, bool visible) override;
  void PlaceLabel2BesideLabel3() override {}
  void Show() override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  void SetAbortHandler(std::function<void()> handler) override { abort_ = std::move(handler); }

  /// Called by the front-end's message pump: delivers a pending Ctrl-C and redraws.
  void Pump();
  /// Takes the progress line off the terminal, so that a box starts on a clean line; the
  /// next update draws it again.
  void Clear();

 private:
  void Draw(bool force);

  std::string caption_;
  std::uint64_t maximum_ = 100;
  std::uint64_t position_ = 0;
  std::string labels_[4];
  bool label_visible_[4] = {false, false, false, false};
  bool visible_ = false;
  bool tty_ = false;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_draw_{};
  std::function<void()> abort_;
};
