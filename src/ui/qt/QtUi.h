// The desktop front-end: modal message boxes with the kind's icon and Japanese button
// captions, the progress window, and the two dialogs.
#pragma once

#include "platform/Ui.h"
#include "ui/qt/XamoMainWindow.h"

class QtUi : public Ui {
 public:
  QtUi();
  void ShowMessage(MsgKind kind, const std::string& text) override;
  int Ask(MsgKind kind, const std::string& text) override;
  ProgressView& Progress() override { return window_; }
  void ProcessMessages() override;
  int ShowMultiDialog(RunPlan& plan, CIni& settings, CMsg& msg,
                      const std::string& ini_path) override;
  void ShowHelp(const std::string& ini_path, FileSystem& files) override;

  XamoMainWindow& Window() { return window_; }

 private:
  int Box(MsgKind kind, const std::string& text, bool question);

  XamoMainWindow window_;
};

/// Loads the toolkit's own Japanese translations so that its standard dialogs speak
/// Japanese too. Call once after the application object exists.
void InstallJapaneseTranslations();
