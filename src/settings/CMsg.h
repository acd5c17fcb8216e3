// The one message reporter of the run. Every error, question and the end message go
// through it, so that one switch (ERROR in the settings file) silences them all.
#pragma once

#include <string>

#include "platform/Ui.h"

class CMsg {
 public:
  /// The front-end is not owned and must outlive the reporter. May be null (nothing shown).
  explicit CMsg(Ui* ui) : ui_(ui) {}

  /// Shows text (UTF-8) in a modal box with OK when Enabled; otherwise does nothing.
  void Report(MsgKind kind, const std::string& text);
  /// Asks with Yes and No when Enabled and returns kAnswerYes or kAnswerNo; answers
  /// kAnswerNo at once, showing nothing, when not Enabled.
  int Ask(MsgKind kind, const std::string& text);

  /// Display switch; on at construction, set from ShowErrors after the first Load.
  bool Enabled = true;

 private:
  Ui* ui_;
};
