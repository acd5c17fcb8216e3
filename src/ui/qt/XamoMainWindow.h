// The progress window (object name XamoMain): caption, bar, three labels and the abort
// button. Fixed size, no title-bar buttons, centred on the screen.
#pragma once

#include <QDialog>
#include <functional>

#include "platform/Ui.h"

class QLabel;
class QProgressBar;
class QPushButton;

class XamoMainWindow : public QDialog, public ProgressView {
  Q_OBJECT

 public:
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

  /// The abort button's click handler.
  void Button1Click();

 protected:
  void reject() override {}  // Escape and the window manager's close do not abort silently.

 private:
  QLabel* Label(int label) const;
  void PlaceRightJustified(QLabel* label, int right_edge);

  QLabel* label1_;
  QLabel* label2_;
  QLabel* label3_;
  QProgressBar* bar_;
  QPushButton* button1_;
  std::uint64_t maximum_ = 100;
  std::uint64_t position_ = 0;
  std::uint64_t shown_ = 0;  // the position the bar widget last showed
  int scale_shift_ = 0;      // the bar holds int: large files are shown in scaled units
  std::function<void()> abort_;
};
