// Start-up step of mode 3: the run's one regular-expression object. Tested end to end by
// tests/e2e/Mode3_test.cpp.
#include <exception>

#include "app/TXamoMain.h"
#include "regex/TRegExp.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

namespace {

constexpr const char* kCannotCreate = "VB RegExp 5.5: オブジェクトが作成できません";

}  // namespace

bool TXamoMain::CreateRegExp() {
  try {
    RegExpWrapper = std::make_unique<TRegExp>();
    // Every match of a line is replaced; the line is one subject without line ends.
    RegExpWrapper->SetGlobal(true);
    RegExpWrapper->SetIgnoreCase(Ini->IgnoreCase);
    RegExpWrapper->SetMultiline(false);
  } catch (const std::exception&) {
    Msg->Report(MsgKind::Error, kCannotCreate);
    return false;
  }
  return true;
}
