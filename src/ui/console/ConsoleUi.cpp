#include "ui/console/ConsoleUi.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "help/HelpText.h"
#include "settings/CMsg.h"

namespace {

const char* KindName(MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning:
      return "warning";
    case MsgKind::Error:
      return "error";
    case MsgKind::Information:
      return "information";
    case MsgKind::Confirmation:
      return "confirmation";
  }
  return "error";
}

}  // namespace

void ConsoleUi::ShowMessage(MsgKind kind, const std::string& text) {
  progress_.Clear();
  std::fprintf(stderr, "%s: %s\n", KindName(kind), text.c_str());
  std::fflush(stderr);
}

int ConsoleUi::Ask(MsgKind kind, const std::string& text) {
  progress_.Clear();
  std::fprintf(stderr, "%s: %s [y/N] ", KindName(kind), text.c_str());
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) {
    std::fputc('\n', stderr);
    return kAnswerNo;
  }
  return (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) ? kAnswerYes : kAnswerNo;
}

// The dialog's place in a terminal: its error, through the run's reporter like every
// message of the dialog, so that ERROR=OFF keeps it silent too.
int ConsoleUi::ShowMultiDialog(RunPlan&, CIni&, CMsg& msg, const std::string&) {
  msg.Report(MsgKind::Error,
             "複数ファイル指定のダイアログは画面のない端末では表示できません\n"
             "（Multi/autoexec.lst を用意してください）");
  return kModalCancel;
}

// The help window in a terminal: the explanation and the sample, then the write button as a
// question; Yes goes through the same steps as the window's button, with the same boxes.
void ConsoleUi::ShowHelp(const std::string& ini_path, FileSystem& files) {
  std::fprintf(stderr, "%s\n%s [y/N] ", HelpText::TerminalText().c_str(),
               HelpText::kButton1Caption);
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) {
    std::fputc('\n', stderr);
    return;
  }
  if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) {
    HelpText::WriteSample(*this, files, ini_path);
  }
}
