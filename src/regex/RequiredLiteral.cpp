// One pass over the pattern, item by item, in the way regex/JScriptPattern.cpp reads it: a
// brace is a quantifier only after something repeatable; \c, \x and \u without their proper
// continuation, letters escaped for no reason and braces that are no quantifier stand for
// themselves.
#include "regex/RequiredLiteral.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace regex {
namespace {

// Repeats longer than this are taken as this many: the run then ends there, since what
// follows touches only the last repetitions.
constexpr std::uint32_t kMaxCopies = 256;
constexpr std::uint32_t kUnbounded = 0xFFFFFFFFu;

bool IsHex(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool Caseless(char16_t c) {
  if (c < 0x80) return !IsLetter(c);
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF61 && c <= 0xFF9F);
}

// Reads {n}, {n,} or {n,m} at i: its length, and its bounds in *min and *max; 0 when the
// text there is none of these.
std::size_t Braces(std::u16string_view p, std::size_t i, std::uint32_t* min, std::uint32_t* max) {
  std::size_t j = i + 1;
  auto number = [&](std::uint32_t* value) {
    const std::size_t start = j;
    std::uint64_t v = 0;
    for (; j < p.size() && IsDigit(p[j]); ++j) {
      v = std::min<std::uint64_t>(v * 10 + (p[j] - u'0'), kUnbounded - 1);
    }
    *value = static_cast<std::uint32_t>(v);
    return j > start;
  };
  if (!number(min)) return 0;
  *max = *min;
  if (j < p.size() && p[j] == u',') {
    ++j;
    if (!number(max)) *max = kUnbounded;
  }
  if (j >= p.size() || p[j] != u'}') return 0;
  return j + 1 - i;
}

/// One item of the pattern, as the scan below sees it.
struct Item {
  enum Kind {
    kLiteral,     // one code unit, in literal
    kAtom,        // anything else that matches text and can be repeated
    kAssertion,   // ^ $ \b \B: no text, no repeat
    kQuantifier,  // min, max
    kOpen,        // ( (?: (?= (?!
    kClose,
    kBar,
    kInvalid,  // the pattern is not valid; nothing is required of it
  };
  Kind kind = kAtom;
  char16_t literal = 0;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
};

// The escape at p[i] == '\'; *i moves past it.
Item ReadEscape(std::u16string_view p, std::size_t* i) {
  if (*i + 1 >= p.size()) return {Item::kInvalid};
  const char16_t e = p[*i + 1];
  *i += 2;
  auto literal = [](char16_t c) { return Item{Item::kLiteral, c}; };
  switch (e) {
    case u'f':
      return literal(u'\f');
    case u'n':
      return literal(u'\n');
    case u'r':
      return literal(u'\r');
    case u't':
      return literal(u'\t');
    case u'v':
      return literal(u'\v');
    case u'b':
    case u'B':
      return {Item::kAssertion};
    case u'd':
    case u'D':
    case u'w':
    case u'W':
    case u's':
    case u'S':
      return {Item::kAtom};
    case u'c':
      if (*i < p.size() && IsLetter(p[*i])) return literal(static_cast<char16_t>(p[(*i)++] % 32));
      return literal(u'c');
    case u'x':
    case u'u': {
      const std::size_t digits = e == u'x' ? 2 : 4;
      char16_t value = 0;
      for (std::size_t k = 0; k < digits; ++k) {
        if (*i + k >= p.size() || !IsHex(p[*i + k])) return literal(e);
        const char16_t h = p[*i + k];
        value = static_cast<char16_t>(value * 16 + (h <= u'9' ? h - u'0' : (h | 0x20) - u'a' + 10));
      }
      *i += digits;
      return literal(value);
    }
    default:
      break;
  }
  if (IsDigit(e)) {
    // A back reference or an octal escape, which depends on the groups before it: the
    // digits after it are taken as part of it, so none of them counts as a literal.
    while (*i < p.size() && IsDigit(p[*i])) ++*i;
    return {Item::kAtom};
  }
  return literal(e);  // an identity escape: the character itself
}

// The item at p[*i]; *i moves past it. A brace makes a quantifier only after something
// repeatable.
Item ReadItem(std::u16string_view p, std::size_t* i, bool repeatable) {
  const char16_t c = p[*i];
  switch (c) {
    case u'*':
    case u'+':
    case u'?': {
      ++*i;
      if (!repeatable) return {Item::kInvalid};
      return {Item::kQuantifier, 0, c == u'+' ? 1u : 0u, c == u'?' ? 1u : kUnbounded};
    }
    case u'{': {
      Item item{Item::kQuantifier};
      const std::size_t length = repeatable ? Braces(p, *i, &item.min, &item.max) : 0;
      if (length == 0) {
        ++*i;
        return {Item::kLiteral, c};
      }
      *i += length;
      return item;
    }
    case u'|':
      ++*i;
      return {Item::kBar};
    case u'(':
      *i += (*i + 1 < p.size() && p[*i + 1] == u'?') ? 3 : 1;
      return {Item::kOpen};
    case u')':
      ++*i;
      return {Item::kClose};
    case u'[': {
      std::size_t j = *i + 1;
      if (j < p.size() && p[j] == u'^') ++j;
      if (j < p.size() && p[j] == u']') ++j;  // a ] right after [ or [^ is a member
      while (j < p.size() && p[j] != u']') j += p[j] == u'\\' ? 2 : 1;
      if (j >= p.size()) return {Item::kInvalid};
      *i = j + 1;
      return {Item::kAtom};
    }
    case u'.':
      ++*i;
      return {Item::kAtom};
    case u'^':
    case u'$':
      ++*i;
      return {Item::kAssertion};
    case u'\\':
      return ReadEscape(p, i);
    default:
      ++*i;
      return {Item::kLiteral, c};
  }
}

/// The runs of literals at the top level, the longest kept.
class Runs {
 public:
  void Add(char16_t c) { run_.push_back(c); }
  void End() {
    if (run_.size() > best_.size()) best_ = run_;
    run_.clear();
  }
  /// The last literal added, repeated between min and max times.
  void Repeat(std::uint32_t min, std::uint32_t max) {
    const char16_t c = run_.back();
    run_.pop_back();
    const std::uint32_t copies = std::min(min, kMaxCopies);
    run_.append(copies, c);
    if (min == max && min <= kMaxCopies) return;  // a fixed count: the run goes on
    End();
    run_.append(copies, c);
  }
  std::u16string Best() {
    End();
    return best_;
  }

 private:
  std::u16string best_;
  std::u16string run_;
};

}  // namespace

std::u16string RequiredLiteral(std::u16string_view pattern, bool ignore_case) {
  Runs runs;
  int depth = 0;
  bool repeatable = false;   // the last item can take a quantifier
  bool last_in_run = false;  // the last item is the last literal of the run
  std::size_t i = 0;
  while (i < pattern.size()) {
    const Item item = ReadItem(pattern, &i, repeatable);
    const bool was_in_run = last_in_run;
    last_in_run = false;
    repeatable = true;
    switch (item.kind) {
      case Item::kInvalid:
        return {};
      case Item::kLiteral:
        if (depth > 0) break;
        if (ignore_case && !Caseless(item.literal)) {
          runs.End();
          break;
        }
        runs.Add(item.literal);
        last_in_run = true;
        break;
      case Item::kQuantifier:
        if (i < pattern.size() && pattern[i] == u'?') ++i;  // lazy
        if (was_in_run) runs.Repeat(item.min, item.max);
        repeatable = false;
        break;
      case Item::kBar:
        if (depth == 0) return {};
        repeatable = false;
        break;
      case Item::kOpen:
        if (depth == 0) runs.End();
        ++depth;
        repeatable = false;
        break;
      case Item::kClose:
        if (depth > 0) --depth;
        break;
      case Item::kAssertion:
        if (depth == 0) runs.End();
        repeatable = false;
        break;
      case Item::kAtom:
        if (depth == 0) runs.End();
        break;
    }
  }
  return runs.Best();
}

}  // namespace regex
