// A looser form of a JScript pattern for a multi-pattern scanner (Hyperscan) that reads the
// subject's UTF-16 code units as bytes, in the machine's byte order: wherever the pattern
// matches in a subject, the expression matches in the subject's bytes. It may match where
// the pattern does not (at an odd byte, across a look-around), never the other way.
//
// It is made from the pattern's PCRE2 form (regex/JScriptPattern.h), so it describes the
// code units the matcher sees:
//   a set of code units (a literal, a class, a shorthand, .)   the alternatives of their
//        two-byte forms, grouped by byte: [\x41-\x93]\x30 for U+3041-U+3093 (little-endian)
//   sequences, alternatives, groups and repeats                the same
//   ^ at the start of the pattern                              ^ (the start of the subject)
//   other assertions: $, \b, \B, (?=...), (?!...), look-behinds  nothing (any place fits)
//   a back reference                                           any text
// With ignore_case a code unit stands for its other cases too: ASCII letters (k and s also
// for U+212A and U+017F) and full-width letters by rule; characters that have no case (the
// rest of ASCII, kana, CJK, Hangul, private use, surrogates, full-width signs) for
// themselves; any other one for every code unit. A negated class stays the complement of
// its members, a superset of its caseless complement.
//
// Examples (little-endian):
//   "\u6771\u4eac"  -> \x71\x67\x2c\x4e            "a+b"  -> (?:\x61\x00)+\x62\x00
//   "x*"            -> kAnyLine (it matches empty text, so it matches every line)
//   "a(?!)"         -> kNoLine
//
// Tested by tests/regex/PrefilterExpression_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace regex {

struct PrefilterExpression {
  enum class Kind {
    kAnyLine,     // the pattern may match in any subject: always run it
    kNoLine,      // the pattern matches in no subject
    kExpression,  // text tells where it may match
  };
  Kind kind = Kind::kAnyLine;
  std::string text;  // Hyperscan syntax: every byte written as \xHH, in classes too
};

/// The expression of pattern (JScript syntax) under the given flags. An invalid pattern, one
/// that can match empty text and one whose expression would be very long are kAnyLine.
PrefilterExpression MakePrefilterExpression(std::u16string_view pattern, bool ignore_case,
                                            bool multiline);

}  // namespace regex
