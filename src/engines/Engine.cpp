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

namespace {

// The regular-expression object of mode 3: every match of a line is replaced; the line is
// one subject without line ends. Null after the message when it cannot be made.
std::unique_ptr<TRegExp> MakeRegExp(const EngineOptions& options, CMsg* msg) {
  try {
    // Where a surrogate pair is one character of the line's bytes, no match splits it.
    auto reg_exp = std::make_unique<TRegExp>(options.charset->HasSurrogatePairs());
    reg_exp->SetGlobal(true);
    reg_exp->SetIgnoreCase(options.ignore_case);
    reg_exp->SetMultiline(false);
    return reg_exp;
  } catch (const std::exception&) {
    EngineErrors(msg, *options.charset).Report(EngineError::kRegExpNotCreated);
    return nullptr;
  }
}

// The engines by MODE. A MODE no row names is mode 1's.
struct EngineKind {
  std::int32_t mode;
  const char* name;  // named when memory refuses the engine itself
  std::unique_ptr<Engine> (*make)(const EngineOptions& options, CMsg* msg, LineProgress* progress);
};

const EngineKind kEngines[] = {
    {1, "CMem",
     [](const EngineOptions& options, CMsg* msg, LineProgress* progress)
         -> std::unique_ptr<Engine> { return std::make_unique<CMem>(options, msg, progress); }},
    {2, "CMem2",
     [](const EngineOptions& options, CMsg* msg, LineProgress* progress)
         -> std::unique_ptr<Engine> { return std::make_unique<CMem2>(options, msg, progress); }},
    {3, "CMem3",
     [](const EngineOptions& options, CMsg* msg,
        LineProgress* progress) -> std::unique_ptr<Engine> {
       std::unique_ptr<TRegExp> reg_exp = MakeRegExp(options, msg);
       if (!reg_exp) return nullptr;
       return std::make_unique<CMem3>(options, msg, progress, std::move(reg_exp));
     }},
};

const EngineKind& KindOf(std::int32_t mode) {
  for (const EngineKind& kind : kEngines) {
    if (kind.mode == mode) return kind;
  }
  return kEngines[0];
}

}  // namespace

std::unique_ptr<Engine> MakeEngine(const EngineOptions& options, CMsg* msg,
                                   LineProgress* progress) {
  const EngineKind& kind = KindOf(options.mode);
  try {
    return kind.make(options, msg, progress);
  } catch (const std::bad_alloc&) {
    EngineErrors(msg, *options.charset)
        .Report(EngineError::kStoreNotCreated, ErrorDetail::Text(kind.name));
    return nullptr;
  }
}
