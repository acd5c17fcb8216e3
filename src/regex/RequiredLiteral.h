// The literal text that every match of a JScript pattern contains, so that a caller can
// rule a pattern out for a subject that lacks it without running the pattern.
//
// Only patterns without alternation outside a group get one: a match of such a pattern is
// the same sequence of items at every start, so the literal characters at the top level,
// between the other items, are required; the longest such run is the answer. Groups,
// classes, ., ^, $, \b, the shorthands and back references (or octal escapes: \ and a
// digit) end a run; what stands inside a group is not looked at. A quantifier ends the run
// it stands in: a literal it repeats at least once stays at the end of that run, as many
// times as the minimum, and begins the next one in the same way (its last repetitions
// touch what follows); a literal it may repeat zero times leaves both runs. A repeat by an
// exact count ({n}) keeps the run going with the literal n times.
//
//   "abc"        -> "abc"         "a(b|c)de"  -> "de"        "^x\.y$"   -> "x.y"
//   "\u3042\d"   -> "あ"           "ab*c"      -> "a"         "a|b"      -> ""
//   "word\s*"    -> "word"        "ab+cd"     -> "bcd"       "xa{2}y"   -> "xaay"
//
// With ignore_case only characters without case count (no ASCII letter, nothing outside
// ASCII but the CJK and kana blocks U+3000-U+9FFF and the halfwidth kana): a letter ends
// the run. The pattern's validity is not checked: an invalid pattern may get a literal.
//
// Tested by tests/regex/RequiredLiteral_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace regex {

/// The longest run of literal code units every match of pattern holds; empty when the
/// pattern is not simple enough or has none.
std::u16string RequiredLiteral(std::u16string_view pattern, bool ignore_case);

}  // namespace regex
