// Translation of a regular expression written in the JScript 5.5 dialect (the pattern language
// of the VBScript RegExp object) into an equivalent PCRE2 pattern.
//
// The output uses only a small, safe part of PCRE2's syntax: every literal other than
// [A-Za-z0-9] is written as \x{HHHH}, every shorthand (\d \w \s ., \b) becomes an explicit class
// or lookaround over ASCII, a back reference becomes \g{N}, and `$` becomes \z. Nothing of the
// input reaches PCRE2 as a metacharacter of its own, so PCRE2-only constructs ((?<=...), \Q,
// \p{...}, (*VERB) ...) are either rejected, as JScript rejects them, or read as the literals
// JScript makes of them. The translator adds no capturing group: the PCRE2 pattern has exactly
// the capture count of the JScript one.
//
// Dialect rules worth knowing (each is JScript's, not ECMAScript 5's):
//   `[]a]`  a `]` right after `[` or `[^` is a literal, so `[]` and `[^]` are unterminated;
//   `\8`    is the digit 8; `\12` with one group is back reference 1 followed by "2";
//           a back reference counts only the groups opened before it: `\1(a)` is octal \001;
//   `x{a}`  a brace that does not form a quantifier after something repeatable is a literal;
//   `\c1`   a \c not followed by a letter is the letter c;
//   `\s`    is [ \f\n\r\t\v] only; `\w`, `\d` and `\b` are ASCII;
//   `.`     is any code unit except \n, \r, U+2028 and U+2029.
// Errors (JScript raises them too): a quantifier with nothing to repeat (`*a`, `a**`, `^*`),
// `{n,m}` with n > m, an unclosed `(` or `[`, a stray `)`, `(?` not followed by `:`, `=` or `!`,
// a trailing `\`, a reversed class range (`[z-a]`), and a repeat count above 65535 (a limit of
// PCRE2's).
//
// Tested through tests/regex/TRegExp_test.cpp.
#pragma once

#include <string>
#include <string_view>

namespace regex {

/// Translates a JScript pattern into PCRE2 syntax, to be compiled with the options TRegExp uses
/// (PCRE2_CASELESS | PCRE2_UCP when ignore_case). With multiline, `^` and `$` also hold after
/// and before \n and \r. Returns false with a description of the fault in *error.
bool TranslateJScriptPattern(std::u16string_view pattern, bool ignore_case, bool multiline,
                             std::u16string* out, std::string* error);

}  // namespace regex
