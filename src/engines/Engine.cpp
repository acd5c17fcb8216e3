// Tested by Engine_test.cpp and end to end.
#include "engines/Engine.h"

#include <exception>
#include <new>

#include "engines/CMem.h"
#include "engines/CMem2.h"
#include "engines/CMem3.h"
#include "engines/EngineErrors.h"
#include "platform/Charset.h"
#include "regex/TRegExp.h"
#include "settings/CIni.h"

namespace {

// The regular-expression object of mode 3: every match of a line is replaced; the line is
// one subject without line ends. Null after the message when it cannot be made.
std::unique_ptr<TRegExp> MakeRegExp(const CIni& settings, CMsg* msg) {
  try {
    // In UTF-8 a surrogate pair is one character of the line's bytes.
    auto reg_exp = std::make_unique<TRegExp>(settings.charset().id() == Charset::Id::kUtf8);
    reg_exp->SetGlobal(true);
    reg_exp->SetIgnoreCase(settings.IgnoreCase);
    reg_exp->SetMultiline(false);
    return reg_exp;
  } catch (const std::exception&) {
    EngineErrors(msg).Report(EngineError::kRegExpNotCreated);
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<Engine> MakeEngine(const CIni& settings, CMsg* msg, LineProgress* progress) {
  try {
    switch (settings.Mode) {
      case 2:
        return std::make_unique<CMem2>(settings, msg, progress);
      case 3: {
        std::unique_ptr<TRegExp> reg_exp = MakeRegExp(settings, msg);
        if (!reg_exp) return nullptr;
        return std::make_unique<CMem3>(settings, msg, progress, std::move(reg_exp));
      }
      default:
        return std::make_unique<CMem>(settings, msg, progress);
    }
  } catch (const std::bad_alloc&) {
    // Named as the stores are: the engine of the mode could not be allocated.
    const char* name = settings.Mode == 2 ? "CMem2" : settings.Mode == 3 ? "CMem3" : "CMem";
    EngineErrors(msg).Report(EngineError::kStoreNotCreated, ErrorDetail::Text(name));
    return nullptr;
  }
}
