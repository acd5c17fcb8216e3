// TRegExp: the regular-expression object of mode 3, with the calls and behaviour of the
// VBScript 5.5 RegExp object, on PCRE2's 16-bit library. Texts are UTF-16 (converted from
// the run's character set by the caller; the reserved code points U+F700-U+F7FF are
// ordinary characters here).
//
// PATTERNS use the JScript 5.5 syntax (see regex/JScriptPattern.h for its particular rules):
//   abc  .  [a-z]  [^a]  \d \w \s \D \W \S  \b \B  ^ $  * + ? {n} {n,} {n,m} (and lazy forms)
//   (x)  (?:x)  (?=x)  (?!x)  x|y  \1..\99  \f \n \r \t \v  \cX  \xHH  \uHHHH  \0 \012
// Without Multiline, ^ and $ hold only at the start and the end of the subject.
// With IgnoreCase, letters fold as Unicode says (ASCII, fullwidth, Greek, Cyrillic, Roman
// numerals ...); \d \w \s \b stay ASCII.
//
// REPLACEMENT texts may use
//   $&  the match        $`  the text before it        $'  the text after it
//   $$  a dollar sign    $1..$9, $01..$99  a group (an unset group gives "")
// $nn is group nn when the pattern has that many groups, else group n followed by the digit;
// any other $ is itself: with one group, "$2,$11,$01" gives "$2,<g1>1,<g1>".
//
// With Global, Replace replaces every match, left to right; after an empty match the search
// goes on one code unit further, and text already inserted is never searched again:
//   x*   on "abc"   with "-"  gives "-a-b-c-"
//   a*   on "baaac" with "-"  gives "-b--c-"
//   a*?  on "aa"    with "-"  gives "-a-a-"
// Without Global only the first match is replaced.
//
// FAILURES are not "no match": a pattern that is not valid JScript (or that PCRE2 cannot
// compile) makes Test and Replace fail, and so does a match that runs into the engine's limits
// (catastrophic backtracking such as (a+)+b on a long run of a's, or a repeated group that needs
// more memory than allowed). LastFailure() and ErrorText() tell which and why. Memory that
// runs short is kMemory, never a bad pattern: such a pattern is not kept, so a later call
// compiles it again. Test and Replace throw only std::bad_alloc, from the result's text.
//
// Example:
//   TRegExp re;
//   re.SetGlobal(true);
//   re.SetPattern(u"(\\w+)\\s(\\w+)");
//   if (re.Test(u"John Smith") == TRegExp::Result::kMatch) {
//     std::u16string out;
//     re.Replace(u"John Smith", u"$2, $1", &out);  // out == u"Smith, John"
//   }
//
// Each distinct pattern is translated and compiled once and kept for the life of the object,
// under its text, IgnoreCase and Multiline; setting a pattern that was used before costs one
// hash lookup, and setting the pattern the object already holds costs a comparison. Its
// machine code (the JIT, where available) is made at its first match, so that a pattern that
// is only looked up (Intern) costs none. Not thread-safe: one thread uses one object.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TRegExp {
 public:
  enum class Result {
    kNoMatch,
    kMatch,
    kFailed,  // see LastFailure()
  };
  enum class Failure {
    kNone,
    kBadPattern,  // not valid JScript syntax, or PCRE2 refused to compile it
    kLimit,       // the match hit the backtracking, heap or JIT-stack limit
    kMemory,      // memory ran short: compiling, keeping or matching the pattern
    kEngine,      // any other error of the engine
  };

  /// With whole_pairs, no match starts or ends between the two code units of a surrogate
  /// pair: the subject is the UTF-16 form of UTF-8 text, where a pair is one character of
  /// the bytes, and a match that split it could not be written back. Without it every code
  /// unit is a character of its own, as in JScript.
  explicit TRegExp(bool whole_pairs = false);
  ~TRegExp();
  TRegExp(const TRegExp&) = delete;
  TRegExp& operator=(const TRegExp&) = delete;

  /// Replace every match (true) or only the first. Default false, as in VBScript.
  bool Global() const { return global_; }
  void SetGlobal(bool global) { global_ = global; }
  /// Letter case ignored when true. Default false.
  bool IgnoreCase() const { return ignore_case_; }
  void SetIgnoreCase(bool ignore_case);
  /// When true, ^ and $ also hold after and before \n and \r. Default false.
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool multiline);
  /// The pattern text. Setting it never fails; an invalid pattern shows at Test or Replace.
  const std::u16string& Pattern() const { return *pattern_text_; }
  void SetPattern(std::u16string_view pattern);

  /// A pattern looked up (and compiled, to know whether it is valid) once, for callers that cycle
  /// through many patterns line after line: SetPattern with it then costs no text comparison, copy
  /// or hashing. Valid for the life of this object; made under the present IgnoreCase and Multiline
  /// (under other flags SetPattern falls back to the text). Null only when memory ran short; an
  /// invalid pattern still gets one and fails at Test or Replace.
  using PatternId = const struct CompiledPattern*;
  PatternId Intern(std::u16string_view pattern);
  void SetPattern(PatternId id);
  /// Whether id's pattern compiled: a valid one matches or fails only by its subject.
  static bool Valid(PatternId id);
  /// Whether pattern surely compiles, without compiling it: plain characters alone (none
  /// that JScript gives a meaning, \ ^ $ . | ? * + ( ) [ ] { }), few enough for PCRE2's
  /// bounds. A caller may leave looking it up until it is used.
  static bool SurelyValid(std::u16string_view pattern);

  /// Whether the pattern occurs in subject; kFailed for an invalid pattern or a match that
  /// hit a limit.
  Result Test(std::u16string_view subject);
  /// Sets *result to subject with the match (Global: every match) replaced by the expansion of
  /// replacement. Returns false when the call failed; *result is then unspecified.
  /// REQUIRES: neither subject nor replacement lies in *result.
  bool Replace(std::u16string_view subject, std::u16string_view replacement,
               std::u16string* result);

  /// Why the last Test or Replace failed (kNone after one that did not).
  Failure LastFailure() const { return failure_; }
  /// A description of the last failure in English, for diagnostics; "" when none.
  const std::string& ErrorText() const { return error_text_; }

  /// The backtracking limit used for a subject of the given length (see TRegExp.cpp).
  static unsigned long MatchLimitFor(std::size_t subject_length);

 private:
  using Compiled = CompiledPattern;
  class Cache;
  struct Engine;

  /// The compiled form of the current pattern, compiling it on first use; nullptr with the
  /// failure recorded when it cannot be compiled.
  const Compiled* Current();
  /// Current, throwing std::bad_alloc when memory runs short.
  const Compiled* CurrentOrThrow();
  /// One search from start; 1 when found (offsets in the match data), 0 when not, -1 on a
  /// failure (recorded).
  int Search(const Compiled& compiled, std::u16string_view subject, std::size_t start);
  void SetFailure(Failure failure, std::string text);

  const bool whole_pairs_;
  bool global_ = false;
  bool ignore_case_ = false;
  bool multiline_ = false;
  std::u16string pattern_;
  const std::u16string* pattern_text_ = &pattern_;  // pattern_, or a cache key (Intern)
  const Compiled* current_ = nullptr;  // for the pattern text and flags; owned by cache_
  std::unique_ptr<Cache> cache_;
  std::unique_ptr<Engine> engine_;
  Failure failure_ = Failure::kNone;
  std::string error_text_;
};
