// The progress window (object name XamoMain): caption, bar, three labels and the abort
// button. Fixed size, no title-bar buttons, centred on the screen.
//
// The frame asks the window manager for a title and nothing else: no close, minimise or
// maximise button, no system menu (window flags). Where a close request still arrives (Alt+F4,
// a window manager that draws a close button all the same) it is the abort button's click.
//
// Label texts arrive far more often than a person can read them (mode 2 sets one at every
// position of a long line where an entry may begin), so the window only records them and
// hands them to its label widgets when the front-end lets it repaint (ShowPendingLabels) or
// when anything else about the window changes (the bar, a label's visibility, the caption,
// showing or hiding). The bar moves on once per line, so the labels show the exact last
// values of every line before the next line begins.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "platform/Ui.h"

class QLabel;
class QProgressBar;
class QPushButton;

class XamoMainWindow : public QDialog, public ProgressView {
  Q_OBJECT

 public:
  /// The controls keep the window's designed client area of this size; a long caption
  /// widens the window around them.
  static constexpr int kClientWidth = 271;
  static constexpr int kClientHeight = 75;

  explicit XamoMainWindow(QWidget* parent = nullptr);

  void SetCaption(const std::string& text) override;
  void SetBarMaximum(std::uint64_t maximum) override;
  void SetBarPosition(std::uint64_t position) override;
  std::uint64_t BarPosition() const override { return position_; }
  void SetLabelText(int label, const std::string& text) override;
  void SetLabelVisible(int label, bool visible) override;
  void PlaceLabel2BesideLabel3() override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override { return isVisible(); }
  void SetAbortHandler(std::function<void()> handler) override { abort_ = std::move(handler); }

  /// Gives the label widgets the texts set since they were last updated.
  void ShowPendingLabels();

  /// The abort button's click handler.
  void Button1Click();
  /// While the window is shown Ctrl-C, SIGTERM and SIGHUP are caught (TerminationSignals);
  /// one that arrived acts as a click of the abort button here.
  void TakeSignalRequest();

 protected:
  /// Escape does nothing: the window has no cancel button.
  void reject() override {}
  /// A close request from the window manager acts as the abort button; the window itself
  /// is only hidden by the abort, never closed by the request.
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* Label(int label) const;
  void PlaceRightJustified(QLabel* label, int right_edge);
  /// The width that shows the whole caption in a title bar with the window manager's
  /// buttons, between the designed width and half the screen.
  int WidthForCaption(const QString& caption) const;
  void CentreOnScreen();

  QWidget* client_;  // the designed client area, holding every control
  QLabel* label1_;
  QLabel* label2_;
  QLabel* label3_;
  QProgressBar* bar_;
  QPushButton* button1_;
  std::array<std::string, 3> pending_text_;
  std::array<bool, 3> text_pending_{};
  bool any_pending_ = false;
  std::uint64_t maximum_ = 100;
  std::uint64_t position_ = 0;
  std::uint64_t shown_ = 0;  // the position the bar widget last showed
  int scale_shift_ = 0;      // the bar holds int: large files are shown in scaled units
  std::function<void()> abort_;
};
