/*
 * Forwards messages and questions to the front-end; a silenced or absent one answers No.
 */
#include "settings/CMsg.h"

void CMsg::Report(MsgKind kind, const std::string& text) {
  if (Enabled && ui_ != nullptr) ui_->ShowMessage(kind, text);
}

int CMsg::Ask(MsgKind kind, const std::string& text) {
  if (!Enabled || ui_ == nullptr) return kAnswerNo;
  return ui_->Ask(kind, text);
}
