#include "ui/console/ConsoleUi.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char* KindName(MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning: return "warning";
    case MsgKind::Error: return "error";
    case MsgKind::Information: return "information";
    case MsgKind::Confirmation: return "confirmation";
  }
  return "error";
}

}  // namespace

void ConsoleUi::ShowMessage(MsgKind kind, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", KindName(kind), text.c_str());
  std::fflush(stderr);
}

int ConsoleUi::Ask(MsgKind kind, const std::string& text) {
  std::fprintf(stderr, "%s: %s [y/N] ", KindName(kind), text.c_str());
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) {
    std::fputc('\n', stderr);
    return kAnswerNo;
  }
  return (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) ? kAnswerYes : kAnswerNo;
}

int ConsoleUi::ShowMultiDialog(TXamoMain&) {
  ShowMessage(MsgKind::Error,
              "複数ファイル指定のダイアログは画面のない端末では表示できません\n"
              "（Multi/autoexec.lst を用意してください）");
  return kModalCancel;
}

void ConsoleUi::ShowHelp(TXamoMain&) {}
