// A recursive-descent parser of the JScript pattern grammar
//   Disjunction := Alternative ('|' Alternative)*
//   Alternative := Term*
//   Term        := Assertion | Atom Quantifier?
// that writes the PCRE2 form of each construct as it goes. Character classes are collected as
// sets of code-unit ranges and written out normalised.
#include "regex/JScriptPattern.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace regex {
namespace {

// PCRE2's largest repeat count.
constexpr std::uint32_t kMaxRepeat = 65535;

using Range = std::pair<char16_t, char16_t>;
using RangeSet = std::vector<Range>;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void AppendAscii(std::u16string& out, const char* text) {
  while (*text != '\0') out.push_back(static_cast<char16_t>(*text++));
}

/// \x{H...} for one code unit.
void AppendCodeUnit(std::u16string& out, char16_t c) {
  static const char kHex[] = "0123456789ABCDEF";
  AppendAscii(out, "\\x{");
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    int digit = (c >> shift) & 0xF;
    if (digit != 0 || started || shift == 0) {
      out.push_back(static_cast<char16_t>(kHex[digit]));
      started = true;
    }
  }
  out.push_back(u'}');
}

/// A literal code unit: letters and digits as they are, everything else as \x{H}.
void AppendLiteral(std::u16string& out, char16_t c) {
  if (IsLetter(c) || IsDigit(c)) {
    out.push_back(c);
  } else {
    AppendCodeUnit(out, c);
  }
}

void Normalise(RangeSet& set) {
  std::sort(set.begin(), set.end());
  RangeSet merged;
  for (const Range& r : set) {
    if (!merged.empty() && r.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  set = std::move(merged);
}

RangeSet Complement(RangeSet set) {
  Normalise(set);
  RangeSet out;
  std::uint32_t next = 0;
  for (const Range& r : set) {
    if (r.first > next) out.emplace_back(static_cast<char16_t>(next), r.first - 1);
    next = static_cast<std::uint32_t>(r.second) + 1;
  }
  if (next <= 0xFFFF) out.emplace_back(static_cast<char16_t>(next), u'\xFFFF');
  return out;
}

/// The shorthand sets: d, w, s (and their complements for D, W, S).
RangeSet ShorthandSet(char16_t letter) {
  RangeSet set;
  switch (letter) {
    case u'd':
    case u'D':
      set = {{u'0', u'9'}};
      break;
    case u'w':
    case u'W':
      set = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
      break;
    default:  // s, S: tab, LF, VT, FF, CR and space, as JScript has them
      set = {{u'\t', u'\r'}, {u' ', u' '}};
      break;
  }
  if (letter == u'D' || letter == u'W' || letter == u'S') set = Complement(std::move(set));
  return set;
}

bool IsShorthand(char16_t c) {
  return c == u'd' || c == u'D' || c == u'w' || c == u'W' || c == u's' || c == u'S';
}

/// [ranges] or [^ranges]; a positive empty set becomes a group that never matches.
void AppendClass(std::u16string& out, RangeSet set, bool negated) {
  Normalise(set);
  if (set.empty()) {
    AppendAscii(out, negated ? "[\\x{0}-\\x{FFFF}]" : "(?!)");
    return;
  }
  out.push_back(u'[');
  if (negated) out.push_back(u'^');
  for (const Range& r : set) {
    AppendCodeUnit(out, r.first);
    if (r.second != r.first) {
      out.push_back(u'-');
      AppendCodeUnit(out, r.second);
    }
  }
  out.push_back(u']');
}

class Translator {
 public:
  Translator(std::u16string_view pattern, bool ignore_case, bool multiline)
      : in_(pattern), ignore_case_(ignore_case), multiline_(multiline) {}

  bool Run(std::u16string* out, std::string* error) {
    bool ok = Disjunction();
    if (ok && pos_ < in_.size()) ok = Fail("unmatched ')'");  // Disjunction stops only there
    if (!ok) {
      *error = error_;
      return false;
    }
    *out = std::move(out_);
    return true;
  }

 private:
  bool AtEnd() const { return pos_ >= in_.size(); }
  char16_t Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : u'\0';
  }
  bool Has(std::size_t ahead) const { return pos_ + ahead < in_.size(); }

  bool Fail(const char* what) {
    error_ = std::string(what) + " at offset " + std::to_string(pos_);
    return false;
  }

  /// Shorthand classes and \b are ASCII-only; under IgnoreCase Unicode folding would add
  /// U+212A and U+017F to them, so they are matched case-sensitively.
  void OpenCaseSensitive() {
    if (ignore_case_) AppendAscii(out_, "(?-i:");
  }
  void CloseCaseSensitive() {
    if (ignore_case_) out_.push_back(u')');
  }

  bool Disjunction() {
    if (!Alternative()) return false;
    while (Peek() == u'|' && !AtEnd()) {
      ++pos_;
      out_.push_back(u'|');
      if (!Alternative()) return false;
    }
    return true;
  }

  bool Alternative() {
    while (!AtEnd() && Peek() != u'|' && Peek() != u')') {
      if (!Term()) return false;
    }
    return true;
  }

  bool Term() {
    char16_t c = Peek();
    switch (c) {
      case u'^':
        ++pos_;
        AppendAscii(out_, multiline_ ? "(?<![^\\x{A}\\x{D}])" : "^");
        return NoQuantifier();
      case u'$':
        ++pos_;
        AppendAscii(out_, multiline_ ? "(?![^\\x{A}\\x{D}])" : "\\z");
        return NoQuantifier();
      case u'\\':
        if (Peek(1) == u'b' || Peek(1) == u'B') {
          bool word_boundary = Peek(1) == u'b';
          pos_ += 2;
          OpenCaseSensitive();
          AppendAscii(out_, word_boundary ? "(?:(?<=[0-9A-Z_a-z])(?![0-9A-Z_a-z])|"
                                            "(?<![0-9A-Z_a-z])(?=[0-9A-Z_a-z]))"
                                          : "(?:(?<=[0-9A-Z_a-z])(?=[0-9A-Z_a-z])|"
                                            "(?<![0-9A-Z_a-z])(?![0-9A-Z_a-z]))");
          CloseCaseSensitive();
          return NoQuantifier();
        }
        break;
      case u'*':
      case u'+':
      case u'?':
        return Fail("nothing to repeat");
      default:
        break;
    }
    if (!Atom()) return false;
    return Quantifier();
  }

  /// After an assertion: *, + or ? have nothing to repeat; a brace is a literal.
  bool NoQuantifier() {
    char16_t c = Peek();
    if (!AtEnd() && (c == u'*' || c == u'+' || c == u'?')) return Fail("nothing to repeat");
    return true;
  }

  /// Reads {n}, {n,} or {n,m} at pos_ without consuming it; false when the text there is not
  /// one (the brace is then a literal).
  bool ReadBraces(std::size_t* length, std::uint32_t* min, std::uint32_t* max, bool* unbounded,
                  bool* too_big) const {
    std::size_t i = pos_ + 1;
    auto number = [&](std::uint32_t* value) {
      std::size_t start = i;
      std::uint64_t v = 0;
      while (i < in_.size() && IsDigit(in_[i])) {
        v = std::min<std::uint64_t>(v * 10 + (in_[i] - u'0'), std::uint64_t{1} << 40);
        ++i;
      }
      if (v > kMaxRepeat) *too_big = true;
      *value = static_cast<std::uint32_t>(std::min<std::uint64_t>(v, kMaxRepeat));
      return i > start;
    };
    *too_big = false;
    *unbounded = false;
    if (!number(min)) return false;
    *max = *min;
    if (i < in_.size() && in_[i] == u',') {
      ++i;
      if (!number(max)) *unbounded = true;
    }
    if (i >= in_.size() || in_[i] != u'}') return false;
    *length = i + 1 - pos_;
    return true;
  }

  bool Quantifier() {
    if (AtEnd()) return true;
    char16_t c = Peek();
    if (c == u'*' || c == u'+' || c == u'?') {
      out_.push_back(c);
      ++pos_;
    } else if (c == u'{') {
      std::size_t length;
      std::uint32_t min, max;
      bool unbounded, too_big;
      if (!ReadBraces(&length, &min, &max, &unbounded, &too_big)) return true;  // a literal
      if (too_big) return Fail("repeat count above 65535");
      if (!unbounded && min > max) return Fail("numbers out of order in {} quantifier");
      std::string q = "{";
      q += std::to_string(min);
      if (unbounded) q += ',';
      if (!unbounded && max != min) {
        q += ',';
        q += std::to_string(max);
      }
      q += '}';
      AppendAscii(out_, q.c_str());
      pos_ += length;
    } else {
      return true;
    }
    if (Peek() == u'?' && !AtEnd()) {
      out_.push_back(u'?');
      ++pos_;
    }
    return NoQuantifier();
  }

  bool Atom() {
    char16_t c = Peek();
    switch (c) {
      case u'.':
        ++pos_;
        AppendAscii(out_, "[^\\x{A}\\x{D}\\x{2028}\\x{2029}]");
        return true;
      case u'(':
        return Group();
      case u')':
        return Fail("unmatched ')'");
      case u'[':
        return Class();
      case u'\\':
        return AtomEscape();
      default:
        ++pos_;
        AppendLiteral(out_, c);
        return true;
    }
  }

  bool Group() {
    ++pos_;  // (
    if (Peek() == u'?' && Has(0)) {
      char16_t kind = Peek(1);
      if (!Has(1) || (kind != u':' && kind != u'=' && kind != u'!')) {
        return Fail("unsupported group syntax after '(?'");
      }
      pos_ += 2;
      out_.push_back(u'(');
      out_.push_back(u'?');
      out_.push_back(kind);
    } else {
      ++groups_opened_;
      out_.push_back(u'(');
    }
    if (!Disjunction()) return false;
    if (AtEnd()) return Fail("missing ')'");
    ++pos_;
    out_.push_back(u')');
    return true;
  }

  /// \cX (X a letter), \xHH, \uHHHH and the single-letter control escapes, shared by atoms and
  /// classes. Reads the character after the backslash at pos_; returns false when it is none of
  /// those. For \c, \x and \u without their proper continuation the letter itself is the
  /// character, and what follows it is read as usual.
  bool CharacterEscape(char16_t* value) {
    char16_t c = Peek();
    switch (c) {
      case u'f':
        *value = u'\f';
        ++pos_;
        return true;
      case u'n':
        *value = u'\n';
        ++pos_;
        return true;
      case u'r':
        *value = u'\r';
        ++pos_;
        return true;
      case u't':
        *value = u'\t';
        ++pos_;
        return true;
      case u'v':
        *value = u'\v';
        ++pos_;
        return true;
      case u'c':
        ++pos_;
        if (Has(0) && IsLetter(Peek())) {
          *value = static_cast<char16_t>(Peek() % 32);
          ++pos_;
        } else {
          *value = u'c';
        }
        return true;
      case u'x':
      case u'u': {
        std::size_t digits = c == u'x' ? 2 : 4;
        char16_t v = 0;
        std::size_t i = 0;
        for (; i < digits && Has(1 + i); ++i) {
          int h = HexValue(Peek(1 + i));
          if (h < 0) break;
          v = static_cast<char16_t>(v * 16 + h);
        }
        if (i == digits) {
          pos_ += 1 + digits;
          *value = v;
        } else {
          ++pos_;
          *value = c;
        }
        return true;
      }
      default:
        return false;
    }
  }

  /// An octal escape at pos_ (the first digit, 0-7): three digits at most, the third only
  /// when the first is 0-3.
  char16_t Octal() {
    std::size_t max_digits = Peek() <= u'3' ? 3 : 2;
    unsigned value = 0;
    for (std::size_t i = 0; i < max_digits && Has(0) && IsOctal(Peek()); ++i) {
      value = value * 8 + (Peek() - u'0');
      ++pos_;
    }
    return static_cast<char16_t>(value);
  }

  bool AtomEscape() {
    ++pos_;  // backslash
    if (AtEnd()) return Fail("\\ at end of pattern");
    char16_t c = Peek();
    char16_t value;
    if (CharacterEscape(&value)) {
      AppendLiteral(out_, value);
      return true;
    }
    if (IsShorthand(c)) {
      ++pos_;
      OpenCaseSensitive();
      AppendClass(out_, ShorthandSet(c), false);
      CloseCaseSensitive();
      return true;
    }
    if (c == u'0') {
      AppendLiteral(out_, Octal());
      return true;
    }
    if (c >= u'1' && c <= u'9') {
      unsigned d1 = c - u'0';
      if (Has(1) && IsDigit(Peek(1))) {
        unsigned d1d2 = d1 * 10 + (Peek(1) - u'0');
        if (d1d2 <= groups_opened_) {
          pos_ += 2;
          AppendBackReference(d1d2);
          return true;
        }
      }
      if (d1 <= groups_opened_) {
        ++pos_;
        AppendBackReference(d1);
        return true;
      }
      if (d1 <= 7) {
        AppendLiteral(out_, Octal());
        return true;
      }
      // \8 and \9 without as many groups: the digit itself.
    }
    ++pos_;
    AppendLiteral(out_, c);  // identity escape
    return true;
  }

  void AppendBackReference(unsigned n) {
    std::string ref = "\\g{" + std::to_string(n) + "}";
    AppendAscii(out_, ref.c_str());
  }

  /// One member of a class at pos_: a single code unit (*set empty, *single set) or a
  /// shorthand set.
  bool ClassAtom(char16_t* single, RangeSet* set) {
    set->clear();
    char16_t c = Peek();
    ++pos_;
    if (c != u'\\') {
      *single = c;
      return true;
    }
    if (AtEnd()) return Fail("missing terminating ] for character class");
    c = Peek();
    if (CharacterEscape(single)) return true;
    if (IsShorthand(c)) {
      ++pos_;
      *set = ShorthandSet(c);
      return true;
    }
    if (c == u'b') {
      ++pos_;
      *single = u'\b';
      return true;
    }
    if (IsOctal(c)) {
      *single = Octal();
      return true;
    }
    ++pos_;
    *single = c;  // \8, \9, \B, \- and every other identity escape
    return true;
  }

  bool Class() {
    ++pos_;  // [
    bool negated = false;
    if (Peek() == u'^' && Has(0)) {
      negated = true;
      ++pos_;
    }
    RangeSet members;
    bool first = true;
    for (;;) {
      if (AtEnd()) return Fail("missing terminating ] for character class");
      if (Peek() == u']' && !first) {
        ++pos_;
        break;
      }
      first = false;  // a ']' right after '[' or '[^' is a literal
      char16_t low = 0;
      RangeSet low_set;
      if (!ClassAtom(&low, &low_set)) return false;
      if (Peek() == u'-' && Has(1) && Peek(1) != u']') {
        ++pos_;  // -
        char16_t high = 0;
        RangeSet high_set;
        if (!ClassAtom(&high, &high_set)) return false;
        if (low_set.empty() && high_set.empty()) {
          if (low > high) return Fail("range out of order in character class");
          members.emplace_back(low, high);
        } else {
          // A range with a shorthand at either end is the union of both ends and '-'.
          members.insert(members.end(), low_set.begin(), low_set.end());
          members.insert(members.end(), high_set.begin(), high_set.end());
          if (low_set.empty()) members.emplace_back(low, low);
          if (high_set.empty()) members.emplace_back(high, high);
          members.emplace_back(u'-', u'-');
        }
      } else if (low_set.empty()) {
        members.emplace_back(low, low);
      } else {
        members.insert(members.end(), low_set.begin(), low_set.end());
      }
    }
    AppendClass(out_, std::move(members), negated);
    return true;
  }

  std::u16string_view in_;
  bool ignore_case_;
  bool multiline_;
  std::size_t pos_ = 0;
  unsigned groups_opened_ = 0;
  std::u16string out_;
  std::string error_;
};

}  // namespace

bool TranslateJScriptPattern(std::u16string_view pattern, bool ignore_case, bool multiline,
                             std::u16string* out, std::string* error) {
  return Translator(pattern, ignore_case, multiline).Run(out, error);
}

}  // namespace regex
