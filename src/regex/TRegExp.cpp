// TRegExp on PCRE2-16 (no UTF: code units are characters, as in JScript; in whole-pair mode
// an assertion before and after the pattern keeps matches off the middle of surrogate pairs).
//
// Patterns are translated from JScript syntax first (regex/JScriptPattern.cpp) and compiled with
//   PCRE2_MATCH_UNSET_BACKREF   a reference to an unset group matches "", as in JScript
//   PCRE2_DOLLAR_ENDONLY        belt and braces: the translation writes $ as \z anyway
//   PCRE2_NEVER_UTF, PCRE2_NEVER_BACKSLASH_C
//   PCRE2_CASELESS | PCRE2_UCP  with IgnoreCase: Unicode simple case folding without UTF
// The Replace loop and the $ expansion are our own: pcre2_substitute retries an empty match at
// the same offset (Perl's rule) and has another $ syntax.
//
// LIMITS. Backtracking is bounded by PCRE2's match limit, which counts the engine's steps from
// one start position (the count starts again at each position the search tries). A pattern
// that is linear from one position, such as (.*),(.*) with its greedy scan to the end of the
// line and back, takes about one step per code unit it passes for each repeat that backtracks
// (measured with the JIT and with the interpreter on lines of 1 million code units). So the
// limit grows with the subject: kMatchStepsPerCodeUnit = 32 steps per code unit, room for 32
// such passes over the whole line, and never less than kMinMatchLimit = 10 million, so that
// short lines keep room for patterns of moderate nesting. A catastrophic pattern exceeds any
// such bound at its first start position and fails after the limit's number of steps; measured
// for (a+)+b on a run of a's followed by "!b": 100,000 a's (limit 10 million) fail in 0.04 s
// with the JIT and 0.24 s with the interpreter, 10 million a's (limit 320 million) in 0.7 s and
// 4 s. Slower failures on very long lines are the price of never failing an ordinary pattern
// on them.
// Memory is bounded too: a repeated group keeps a backtracking frame per iteration, on the JIT
// stack (kJitStackMax, enough for a few million iterations) or, in the interpreter, on the
// heap (kHeapLimitKiB). A pattern that needs more fails instead of exhausting memory.
//
// Tested by tests/regex/TRegExp_test.cpp.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "regex/TRegExp.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "regex/JScriptPattern.h"

namespace {

constexpr unsigned long kMinMatchLimit = 10'000'000;
constexpr unsigned long kMatchStepsPerCodeUnit = 32;
constexpr std::uint32_t kHeapLimitKiB = 256 * 1024;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 64 * 1024 * 1024;
constexpr std::uint32_t kParensNestLimit = 1000;
// Plain characters compile to about two code units each, and PCRE2 refuses a compiled pattern
// above 64 K of them (measured: 20,000 characters compile, 40,000 do not): a plain pattern of
// this many characters is surely valid.
constexpr std::size_t kMaxPlainPattern = 8192;

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::string PcreMessage(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, std::size(buffer));
  if (n < 0) return "PCRE2 error " + std::to_string(code);
  return Narrow(
      std::u16string_view(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(n)));
}

struct CodeDeleter {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
};
struct JitStackDeleter {
  void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

}  // namespace

struct CompiledPattern {
  std::unique_ptr<pcre2_code, CodeDeleter> code;              // null when the pattern is bad
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> match;  // room for every group
  std::uint32_t capture_count = 0;
  // Whether the JIT has been asked for code: at the first match, so that the many patterns
  // a dictionary compiles only to see that they are valid cost no machine code.
  mutable bool jit_tried = false;
  std::string error;  // why the pattern is bad
  // The cache's key, and the flags it was compiled under.
  const std::u16string* text = nullptr;
  bool ignore_case = false;
  bool multiline = false;
};

/// Compiled patterns by text, one table per combination of IgnoreCase and Multiline.
class TRegExp::Cache {
 public:
  Compiled* Find(bool ignore_case, bool multiline, std::u16string_view pattern) {
    auto& table = tables_[Index(ignore_case, multiline)];
    auto it = table.find(pattern);
    return it == table.end() ? nullptr : it->second.get();
  }
  Compiled* Add(bool ignore_case, bool multiline, std::u16string_view pattern,
                std::unique_ptr<Compiled> compiled) {
    auto& table = tables_[Index(ignore_case, multiline)];
    auto [it, inserted] = table.try_emplace(std::u16string(pattern));
    it->second = std::move(compiled);
    it->second->text = &it->first;
    it->second->ignore_case = ignore_case;
    it->second->multiline = multiline;
    return it->second.get();
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const {
      return std::hash<std::u16string_view>()(s);
    }
  };
  using Table =
      std::unordered_map<std::u16string, std::unique_ptr<Compiled>, Hash, std::equal_to<>>;
  static int Index(bool ignore_case, bool multiline) { return ignore_case + 2 * multiline; }

  std::array<Table, 4> tables_;
};

/// The contexts shared by all patterns.
struct TRegExp::Engine {
  std::unique_ptr<pcre2_compile_context, CompileContextDeleter> compile{
      pcre2_compile_context_create(nullptr)};
  std::unique_ptr<pcre2_match_context, MatchContextDeleter> match{
      pcre2_match_context_create(nullptr)};
  std::unique_ptr<pcre2_jit_stack, JitStackDeleter> jit_stack{
      pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)};

  Engine() {
    if (compile) {
      // Only for determinism: the translation emits nothing that depends on the newline.
      pcre2_set_newline(compile.get(), PCRE2_NEWLINE_LF);
      pcre2_set_parens_nest_limit(compile.get(), kParensNestLimit);
    }
    if (match) {
      pcre2_set_heap_limit(match.get(), kHeapLimitKiB);
      // Without its own stack the JIT uses 32 KiB of the machine stack.
      if (jit_stack) pcre2_jit_stack_assign(match.get(), nullptr, jit_stack.get());
    }
  }
};

namespace {

// Holds where a match may begin or end in whole-pair mode: anywhere but between a high and
// a low surrogate. Written around the translated pattern, it lets the engine backtrack to
// another start or length instead of splitting a character.
constexpr char16_t kNotInsidePair[] = u"(?!(?<=[\\x{D800}-\\x{DBFF}])[\\x{DC00}-\\x{DFFF}])";

}  // namespace

TRegExp::TRegExp(bool whole_pairs)
    : whole_pairs_(whole_pairs),
      cache_(std::make_unique<Cache>()),
      engine_(std::make_unique<Engine>()) {}

TRegExp::~TRegExp() = default;

unsigned long TRegExp::MatchLimitFor(std::size_t subject_length) {
  constexpr unsigned long kMax = std::numeric_limits<std::uint32_t>::max();
  if (subject_length >= kMax / kMatchStepsPerCodeUnit) return kMax;
  return std::max(kMinMatchLimit, kMatchStepsPerCodeUnit * subject_length);
}

void TRegExp::SetIgnoreCase(bool ignore_case) {
  if (ignore_case != ignore_case_) current_ = nullptr;
  ignore_case_ = ignore_case;
}

void TRegExp::SetMultiline(bool multiline) {
  if (multiline != multiline_) current_ = nullptr;
  multiline_ = multiline;
}

void TRegExp::SetPattern(std::u16string_view pattern) {
  if (pattern == *pattern_text_) return;
  pattern_.assign(pattern);
  pattern_text_ = &pattern_;
  current_ = nullptr;
}

TRegExp::PatternId TRegExp::Intern(std::u16string_view pattern) {
  SetPattern(pattern);
  Current();  // compiles it, or records why it cannot be
  return current_;
}

void TRegExp::SetPattern(PatternId id) {
  if (id == nullptr) return;
  if (id->ignore_case != ignore_case_ || id->multiline != multiline_) {
    SetPattern(std::u16string_view(*id->text));
    return;
  }
  current_ = id;
  pattern_text_ = id->text;
}

bool TRegExp::Valid(PatternId id) { return id != nullptr && id->code != nullptr; }

bool TRegExp::SurelyValid(std::u16string_view pattern) {
  if (pattern.size() > kMaxPlainPattern) return false;
  return pattern.find_first_of(u"\\^$.|?*+()[]{}") == std::u16string_view::npos;
}

void TRegExp::SetFailure(Failure failure, std::string text) {
  failure_ = failure;
  error_text_ = std::move(text);
}

const TRegExp::Compiled* TRegExp::Current() {
  try {
    return CurrentOrThrow();
  } catch (const std::bad_alloc&) {
    SetFailure(Failure::kMemory, "out of memory for the pattern");
    return nullptr;
  }
}

const TRegExp::Compiled* TRegExp::CurrentOrThrow() {
  if (current_ == nullptr) {
    current_ = cache_->Find(ignore_case_, multiline_, *pattern_text_);
  }
  if (current_ == nullptr) {
    auto compiled = std::make_unique<Compiled>();
    std::u16string translated;
    if (!regex::TranslateJScriptPattern(*pattern_text_, ignore_case_, multiline_, &translated,
                                        &compiled->error)) {
      compiled->error = "invalid pattern: " + compiled->error;
    } else {
      if (whole_pairs_) {
        translated = std::u16string(kNotInsidePair) + u"(?:" + translated + u")" + kNotInsidePair;
      }
      std::uint32_t options = PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF |
                              PCRE2_NEVER_BACKSLASH_C;
      if (ignore_case_) options |= PCRE2_CASELESS | PCRE2_UCP;
      int code = 0;
      PCRE2_SIZE offset = 0;
      compiled->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()),
                                         translated.size(), options, &code, &offset,
                                         engine_->compile.get()));
      if (!compiled->code && code == PCRE2_ERROR_HEAP_FAILED) {
        // Not kept: lack of memory may pass.
        SetFailure(Failure::kMemory, PcreMessage(code));
        return nullptr;
      }
      if (!compiled->code) {
        compiled->error = "PCRE2 cannot compile the pattern: " + PcreMessage(code);
      } else {
        pcre2_pattern_info(compiled->code.get(), PCRE2_INFO_CAPTURECOUNT, &compiled->capture_count);
        compiled->match.reset(pcre2_match_data_create_from_pattern(compiled->code.get(), nullptr));
        if (!compiled->match) {
          // Not kept: lack of memory may pass.
          SetFailure(Failure::kMemory, "out of memory for match data");
          return nullptr;
        }
      }
    }
    current_ = cache_->Add(ignore_case_, multiline_, *pattern_text_, std::move(compiled));
  }
  if (!current_->code) {
    SetFailure(Failure::kBadPattern, current_->error);
    return nullptr;
  }
  return current_;
}

int TRegExp::Search(const Compiled& compiled, std::u16string_view subject, std::size_t start) {
  static const char16_t kEmpty[1] = {u'\0'};
  if (!compiled.jit_tried) {
    pcre2_jit_compile(compiled.code.get(), PCRE2_JIT_COMPLETE);  // else: the interpreter
    compiled.jit_tried = true;
  }
  const char16_t* data = subject.data() != nullptr ? subject.data() : kEmpty;
  if (!engine_->match) {
    SetFailure(Failure::kMemory, "out of memory for the match context");
    return -1;
  }
  pcre2_set_match_limit(engine_->match.get(),
                        static_cast<std::uint32_t>(MatchLimitFor(subject.size())));
  int rc = pcre2_match(compiled.code.get(), reinterpret_cast<PCRE2_SPTR>(data), subject.size(),
                       start, 0, compiled.match.get(), engine_->match.get());
  if (rc > 0) return 1;
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  bool limit = rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
               rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT;
  const Failure failure = limit                        ? Failure::kLimit
                          : rc == PCRE2_ERROR_NOMEMORY ? Failure::kMemory
                                                       : Failure::kEngine;
  SetFailure(failure, PcreMessage(rc));
  return -1;
}

TRegExp::Result TRegExp::Test(std::u16string_view subject) {
  SetFailure(Failure::kNone, {});
  const Compiled* compiled = Current();
  if (compiled == nullptr) return Result::kFailed;
  switch (Search(*compiled, subject, 0)) {
    case 1:
      return Result::kMatch;
    case 0:
      return Result::kNoMatch;
    default:
      return Result::kFailed;
  }
}

namespace {

/// Appends the expansion of replacement for the match in ovector (group g at 2g, 2g + 1).
void Expand(std::u16string_view subject, std::u16string_view replacement, const PCRE2_SIZE* ovector,
            std::uint32_t capture_count, std::u16string* out) {
  auto group = [&](std::uint32_t g) {
    if (ovector[2 * g] == PCRE2_UNSET) return;
    out->append(subject.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g]));
  };
  auto digit = [&](std::size_t i) {
    return i < replacement.size() && replacement[i] >= u'0' && replacement[i] <= u'9';
  };
  std::size_t i = 0;
  while (i < replacement.size()) {
    std::size_t dollar = replacement.find(u'$', i);
    if (dollar == std::u16string_view::npos) dollar = replacement.size();
    out->append(replacement.substr(i, dollar - i));
    i = dollar;
    if (i >= replacement.size()) break;
    char16_t next = i + 1 < replacement.size() ? replacement[i + 1] : u'\0';
    if (i + 1 < replacement.size() && next == u'$') {
      out->push_back(u'$');
      i += 2;
    } else if (i + 1 < replacement.size() && next == u'&') {
      group(0);
      i += 2;
    } else if (i + 1 < replacement.size() && next == u'`') {
      out->append(subject.substr(0, ovector[0]));
      i += 2;
    } else if (i + 1 < replacement.size() && next == u'\'') {
      out->append(subject.substr(ovector[1]));
      i += 2;
    } else if (digit(i + 1)) {
      std::uint32_t one = replacement[i + 1] - u'0';
      std::uint32_t two = digit(i + 2) ? one * 10 + (replacement[i + 2] - u'0') : 0;
      if (two >= 1 && two <= capture_count) {
        group(two);
        i += 3;
      } else if (one >= 1 && one <= capture_count) {
        group(one);
        i += 2;
      } else {
        out->push_back(u'$');
        ++i;
      }
    } else {
      out->push_back(u'$');
      ++i;
    }
  }
}

}  // namespace

bool TRegExp::Replace(std::u16string_view subject, std::u16string_view replacement,
                      std::u16string* result) {
  SetFailure(Failure::kNone, {});
  const Compiled* compiled = Current();
  if (compiled == nullptr) return false;
  // Written in place: the string keeps its room, so a caller that alternates between two
  // strings, line after line, allocates (and on long lines maps fresh pages) no more.
  std::u16string& out = *result;
  out.clear();
  std::size_t last = 0;  // end of the text already copied or replaced
  std::size_t pos = 0;   // where the next search starts
  while (pos <= subject.size()) {
    int found = Search(*compiled, subject, pos);
    if (found < 0) return false;
    if (found == 0) break;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled->match.get());
    std::size_t begin = ovector[0];
    std::size_t end = ovector[1];
    out.append(subject.substr(last, begin - last));
    Expand(subject, replacement, ovector, compiled->capture_count, &out);
    last = end;
    pos = end == begin ? end + 1 : end;  // an empty match moves on by one code unit
    if (!global_) break;
  }
  out.append(subject.substr(last));
  return true;
}
