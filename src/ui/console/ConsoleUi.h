// The terminal front-end. Every box is written to standard error as "KIND: TEXT" (KIND one
// of error, warning, information, confirmation); a question adds " [y/N] " and reads one
// line from standard input: Yes when it starts with y or Y, No otherwise and at its end.
#pragma once

#include "platform/Ui.h"
#include "ui/console/ConsoleProgressView.h"

class ConsoleUi : public Ui {
 public:
  void ShowMessage(MsgKind kind, const std::string& text) override;
  int Ask(MsgKind kind, const std::string& text) override;
  ProgressView& Progress() override { return progress_; }
  void ProcessMessages() override { progress_.Pump(); }
  int ShowMultiDialog(RunPlan& plan, CIni& settings, CMsg& msg,
                      const std::string& ini_path) override;
  void ShowHelp(const std::string& ini_path, FileSystem& files) override;

 private:
  ConsoleProgressView progress_;
};
