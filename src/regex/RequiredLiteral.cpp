#include "regex/RequiredLiteral.h"

#include <cstddef>

namespace regex {
namespace {

bool IsHex(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool Caseless(char16_t c) {
  if (c < 0x80) return !IsLetter(c);
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF61 && c <= 0xFF9F);
}

// Whether text at i starts {n}, {n,} or {n,m}.
bool BracesAt(std::u16string_view text, std::size_t i) {
  std::size_t j = i + 1;
  const std::size_t first = j;
  while (j < text.size() && IsDigit(text[j])) ++j;
  if (j == first) return false;
  if (j < text.size() && text[j] == u',') {
    ++j;
    while (j < text.size() && IsDigit(text[j])) ++j;
  }
  return j < text.size() && text[j] == u'}';
}

// Reads the item at *i and moves past it. Returns 1 for a literal (in *literal), 0 for
// another item, -1 for something that makes the pattern too complex.
int ReadItem(std::u16string_view p, std::size_t* i, int* depth, char16_t* literal) {
  const char16_t c = p[*i];
  switch (c) {
    case u'*':
    case u'+':
    case u'?':
      return -1;
    case u'{':
      if (BracesAt(p, *i)) return -1;
      ++*i;
      return 0;  // a literal brace; not worth the care
    case u'|':
      if (*depth == 0) return -1;
      ++*i;
      return 0;
    case u'(':
      ++*depth;
      *i += (*i + 1 < p.size() && p[*i + 1] == u'?') ? 3 : 1;
      return 0;
    case u')':
      --*depth;
      ++*i;
      return 0;
    case u'[': {
      std::size_t j = *i + 1;
      if (j < p.size() && p[j] == u'^') ++j;
      if (j < p.size() && p[j] == u']') ++j;  // a ] right after [ or [^ is a member
      while (j < p.size() && p[j] != u']') j += p[j] == u'\\' ? 2 : 1;
      *i = j + 1;
      return 0;
    }
    case u'.':
    case u'^':
    case u'$':
    case u'}':
    case u']':
      ++*i;
      return 0;
    case u'\\':
      break;
    default:
      *literal = c;
      ++*i;
      return 1;
  }
  if (*i + 1 >= p.size()) return -1;
  const char16_t e = p[*i + 1];
  *i += 2;
  switch (e) {
    case u'f':
      *literal = u'\f';
      return 1;
    case u'n':
      *literal = u'\n';
      return 1;
    case u'r':
      *literal = u'\r';
      return 1;
    case u't':
      *literal = u'\t';
      return 1;
    case u'v':
      *literal = u'\v';
      return 1;
    case u'b':
    case u'B':
    case u'd':
    case u'D':
    case u'w':
    case u'W':
    case u's':
    case u'S':
      return 0;
    default:
      break;
  }
  const std::size_t hex = e == u'x' ? 2 : e == u'u' ? 4 : 0;
  if (hex > 0) {
    if (*i + hex > p.size()) return -1;
    char16_t value = 0;
    for (std::size_t k = 0; k < hex; ++k) {
      const char16_t h = p[*i + k];
      if (!IsHex(h)) return -1;
      value = static_cast<char16_t>(value * 16 + (h <= u'9' ? h - u'0' : (h | 0x20) - u'a' + 10));
    }
    *i += hex;
    *literal = value;
    return 1;
  }
  if (IsDigit(e) || IsLetter(e)) return -1;  // back references, octal, \c and the like
  *literal = e;                              // an escaped symbol stands for itself
  return 1;
}

}  // namespace

std::u16string RequiredLiteral(std::u16string_view pattern, bool ignore_case) {
  std::u16string best;
  std::u16string run;
  int depth = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    char16_t literal = 0;
    const int item = ReadItem(pattern, &i, &depth, &literal);
    if (item < 0) return {};
    if (item == 1 && depth == 0 && (!ignore_case || Caseless(literal))) {
      run.push_back(literal);
      continue;
    }
    if (item == 1 && depth > 0) continue;
    if (run.size() > best.size()) best = run;
    run.clear();
  }
  if (run.size() > best.size()) best = run;
  return best;
}

}  // namespace regex
