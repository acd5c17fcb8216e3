// The desktop front-end: modal message boxes with the kind's icon and Japanese button
// captions, the progress window, and the two dialogs.
#pragma once

#include <chrono>
#include <functional>

#include "platform/Ui.h"
#include "ui/qt/XamoMainWindow.h"

class QWidget;

class QtUi : public Ui {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  /// The toolkit is asked to process pending events (and so to repaint the progress
  /// window) at most this often; the pass and the engines ask far more often.
  static constexpr std::chrono::milliseconds kPumpInterval{30};

  QtUi();
  void ShowMessage(MsgKind kind, const std::string& text) override;
  int Ask(MsgKind kind, const std::string& text) override;
  ProgressView& Progress() override { return window_; }
  /// Processes pending events unless that was done less than kPumpInterval ago.
  void ProcessMessages() override;
  int ShowMultiDialog(RunPlan& plan, CIni& settings, CMsg& msg,
                      const std::string& ini_path) override;
  void ShowHelp(const std::string& ini_path, FileSystem& files) override;

  XamoMainWindow& Window() { return window_; }
  /// The clock that spaces the event processing (steady_clock by default).
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 protected:
  /// Lets the toolkit process pending events, the progress window's labels up to date.
  virtual void Pump();

 private:
  int Box(MsgKind kind, const std::string& text, bool question);
  /// The window a box or dialog belongs to: the open modal dialog, else the progress
  /// window while it shows, else none (centred on the screen).
  QWidget* Owner();

  XamoMainWindow window_;
  Clock clock_;
  bool pumped_ = false;
  std::chrono::steady_clock::time_point last_pump_{};
};

/// Loads the toolkit's own Japanese translations so that its standard dialogs speak
/// Japanese too. Call once after the application object exists.
void InstallJapaneseTranslations();
