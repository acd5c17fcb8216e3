// The pattern is first translated to its PCRE2 form, which uses a small part of PCRE2's
// syntax (regex/JScriptPattern.h); that form is parsed into a tree of code-unit sets,
// sequences, alternatives and repeats, simplified (assertions become empty, what cannot
// match removes its sequence) and written out over bytes. Anything in the PCRE2 form this
// parser does not expect makes the pattern kAnyLine.
#include "regex/PrefilterExpression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "regex/JScriptPattern.h"

namespace regex {
namespace {

constexpr std::uint32_t kUnbounded = 0xFFFFFFFFu;
// A longer expression is not worth the scanner's time to compile: such a pattern is run on
// every line instead.
constexpr std::size_t kMaxExpression = 16 * 1024;

struct Range {
  std::uint32_t first;
  std::uint32_t last;
};
using RangeSet = std::vector<Range>;

void Normalise(RangeSet& set) {
  std::sort(set.begin(), set.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  RangeSet merged;
  for (const Range& r : set) {
    if (!merged.empty() && r.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  set = std::move(merged);
}

RangeSet Complement(const RangeSet& set) {
  RangeSet out;
  std::uint32_t next = 0;
  for (const Range& r : set) {
    if (r.first > next) out.push_back({next, r.first - 1});
    next = r.last + 1;
  }
  if (next <= 0xFFFF) out.push_back({next, 0xFFFF});
  return out;
}

// Code units that PCRE2 (caseless, UCP) matches only by themselves, besides ASCII.
constexpr Range kCaseless[] = {
    {0x2000, 0x206F},  // general punctuation
    {0x2190, 0x23FF},  // arrows, mathematical operators, technical signs
    {0x2500, 0x27BF},  // box drawing, blocks, shapes, symbols, dingbats
    {0x3000, 0x9FFF},  // CJK signs, kana, CJK ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0xD800, 0xF8FF},  // surrogates, private use (and so the reserved code points)
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
    {0xFF01, 0xFF20},  // full-width signs and digits
    {0xFF3B, 0xFF40}, {0xFF5B, 0xFFFF},  // full-width signs, half-width kana and Hangul, specials
};

// Adds to set every code unit that matches one of its members caseless; the whole range
// when a member may have other cases than those known here.
RangeSet FoldCase(const RangeSet& set) {
  RangeSet out = set;
  auto add = [&out](std::uint32_t c) { out.push_back({c, c}); };
  for (const Range& r : set) {
    for (std::uint32_t c = r.first; c <= r.last;) {
      if (c < 0x80) {
        const std::uint32_t upper = c & ~0x20u;
        if (upper >= 'A' && upper <= 'Z') {
          add(c ^ 0x20);
          if (upper == 'K') add(0x212A);  // KELVIN SIGN
          if (upper == 'S') add(0x017F);  // LATIN SMALL LETTER LONG S
        }
        ++c;
        continue;
      }
      if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) {
        add(c ^ 0x60);  // FF21 <-> FF41
        ++c;
        continue;
      }
      const Range* caseless =
          std::find_if(std::begin(kCaseless), std::end(kCaseless),
                       [c](const Range& k) { return c >= k.first && c <= k.last; });
      if (caseless == std::end(kCaseless)) return {{0, 0xFFFF}};
      if (caseless->last >= r.last) break;
      c = caseless->last + 1;
    }
  }
  Normalise(out);
  return out;
}

struct Node {
  enum Kind { kSet, kSeq, kAlt, kRepeat, kEmpty, kNever, kStart };
  Kind kind = kEmpty;
  RangeSet set;             // kSet
  std::vector<Node> parts;  // kSeq, kAlt; kRepeat: the one repeated
  std::uint32_t min = 0;    // kRepeat
  std::uint32_t max = 0;
};

Node SetNode(RangeSet set) {
  Node n;
  n.kind = Node::kSet;
  n.set = std::move(set);
  return n;
}

Node KindNode(Node::Kind kind) {
  Node n;
  n.kind = kind;
  return n;
}

Node RepeatNode(Node part, std::uint32_t min, std::uint32_t max) {
  Node n;
  n.kind = Node::kRepeat;
  n.parts.push_back(std::move(part));
  n.min = min;
  n.max = max;
  return n;
}

/// Reads the PCRE2 form that TranslateJScriptPattern writes.
class Parser {
 public:
  explicit Parser(std::u16string_view in) : in_(in) {}

  bool Parse(bool caseless, Node* out) {
    *out = Disjunction(caseless);
    return ok_ && pos_ == in_.size();
  }

 private:
  bool AtEnd() const { return pos_ >= in_.size(); }
  char16_t Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : u'\0';
  }
  bool Take(std::u16string_view text) {
    if (in_.substr(pos_, text.size()) != text) return false;
    pos_ += text.size();
    return true;
  }
  Node Fail() {
    ok_ = false;
    return {};
  }

  Node Disjunction(bool caseless) {
    Node alt = KindNode(Node::kAlt);
    alt.parts.push_back(Alternative(caseless));
    while (ok_ && !AtEnd() && Peek() == u'|') {
      ++pos_;
      alt.parts.push_back(Alternative(caseless));
    }
    if (alt.parts.size() == 1) return std::move(alt.parts.front());
    return alt;
  }

  Node Alternative(bool caseless) {
    Node seq = KindNode(Node::kSeq);
    while (ok_ && !AtEnd() && Peek() != u'|' && Peek() != u')') seq.parts.push_back(Term(caseless));
    return seq;
  }

  Node Term(bool caseless) {
    Node atom = Atom(caseless);
    if (!ok_ || AtEnd()) return atom;
    std::uint32_t min = 0;
    std::uint32_t max = kUnbounded;
    switch (Peek()) {
      case u'*':
        ++pos_;
        break;
      case u'+':
        ++pos_;
        min = 1;
        break;
      case u'?':
        ++pos_;
        max = 1;
        break;
      case u'{':
        ++pos_;
        if (!Number(&min)) return Fail();
        max = min;
        if (Take(u",")) {
          max = kUnbounded;
          if (Peek() != u'}' && !Number(&max)) return Fail();
        }
        if (!Take(u"}")) return Fail();
        break;
      default:
        return atom;
    }
    Take(u"?");  // lazy: the same text
    return RepeatNode(std::move(atom), min, max);
  }

  bool Number(std::uint32_t* value) {
    const std::size_t start = pos_;
    std::uint32_t v = 0;
    while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9' && v < 1000000) {
      v = v * 10 + (Peek() - u'0');
      ++pos_;
    }
    *value = v;
    return pos_ > start;
  }

  // \x{H...}: the code unit.
  bool CodeUnit(std::uint32_t* unit) {
    if (!Take(u"\\x{")) return false;
    std::uint32_t v = 0;
    const std::size_t start = pos_;
    while (!AtEnd() && Peek() != u'}' && pos_ - start < 4) {
      const char16_t h = Peek();
      const int digit = h >= u'0' && h <= u'9'   ? h - u'0'
                        : h >= u'A' && h <= u'F' ? h - u'A' + 10
                        : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                                 : -1;
      if (digit < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(digit);
      ++pos_;
    }
    if (pos_ == start || !Take(u"}")) return false;
    *unit = v;
    return true;
  }

  static bool IsAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  }

  Node Literal(std::uint32_t unit, bool caseless) {
    RangeSet set{{unit, unit}};
    return SetNode(caseless ? FoldCase(set) : set);
  }

  Node Atom(bool caseless) {
    const char16_t c = Peek();
    if (c == u'(') return Group(caseless);
    if (c == u'[') return Class(caseless);
    if (c == u'^') {
      ++pos_;
      return KindNode(Node::kStart);
    }
    if (c == u'\\') {
      std::uint32_t unit = 0;
      if (Peek(1) == u'x') return CodeUnit(&unit) ? Literal(unit, caseless) : Fail();
      if (Take(u"\\z")) return KindNode(Node::kEmpty);
      if (Take(u"\\g{")) {
        // A back reference: whatever its group took.
        std::uint32_t group = 0;
        if (!Number(&group) || !Take(u"}")) return Fail();
        return RepeatNode(SetNode({{0, 0xFFFF}}), 0, kUnbounded);
      }
      return Fail();
    }
    if (IsAlnum(c)) {
      ++pos_;
      return Literal(c, caseless);
    }
    return Fail();
  }

  Node Group(bool caseless) {
    ++pos_;  // (
    enum { kKeep, kLookaround, kNegativeLookahead } use = kKeep;
    if (Take(u"?:")) {
    } else if (Take(u"?-i:")) {
      caseless = false;
    } else if (Take(u"?=") || Take(u"?<=") || Take(u"?<!")) {
      use = kLookaround;
    } else if (Take(u"?!")) {
      use = kNegativeLookahead;
    } else if (Peek() == u'?') {
      return Fail();
    }
    Node inner = Disjunction(caseless);
    if (!ok_ || !Take(u")")) return Fail();
    if (use == kKeep) return inner;
    // (?!) never holds: the translation writes it for a class without members.
    if (use == kNegativeLookahead && inner.kind == Node::kSeq && inner.parts.empty()) {
      return KindNode(Node::kNever);
    }
    return KindNode(Node::kEmpty);
  }

  Node Class(bool caseless) {
    ++pos_;  // [
    const bool negated = Take(u"^");
    RangeSet set;
    while (ok_ && !AtEnd() && Peek() != u']') {
      std::uint32_t low = 0;
      if (!ClassMember(&low)) return Fail();
      std::uint32_t high = low;
      if (Peek() == u'-' && Peek(1) != u']') {
        ++pos_;
        if (!ClassMember(&high) || high < low) return Fail();
      }
      set.push_back({low, high});
    }
    if (!Take(u"]")) return Fail();
    Normalise(set);
    // A negated class under IgnoreCase excludes the other cases of its members too; the
    // plain complement is a superset of that.
    if (negated) return SetNode(Complement(set));
    return SetNode(caseless ? FoldCase(set) : set);
  }

  bool ClassMember(std::uint32_t* unit) {
    if (Peek() == u'\\') return CodeUnit(unit);
    if (AtEnd()) return false;
    *unit = Peek();
    ++pos_;
    return true;
  }

  std::u16string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

/// The tree without assertions, with what cannot match taken out; kStart only where it
/// may stay (see MakePrefilterExpression).
Node Simplify(Node n) {
  switch (n.kind) {
    case Node::kSet:
      return n.set.empty() ? KindNode(Node::kNever) : n;
    case Node::kStart:
    case Node::kEmpty:
      return KindNode(Node::kEmpty);
    case Node::kNever:
      return n;
    case Node::kSeq: {
      Node seq = KindNode(Node::kSeq);
      for (Node& part : n.parts) {
        Node s = Simplify(std::move(part));
        if (s.kind == Node::kNever) return s;
        if (s.kind != Node::kEmpty) seq.parts.push_back(std::move(s));
      }
      if (seq.parts.empty()) return KindNode(Node::kEmpty);
      if (seq.parts.size() == 1) return std::move(seq.parts.front());
      return seq;
    }
    case Node::kAlt: {
      Node alt = KindNode(Node::kAlt);
      bool empty = false;
      for (Node& part : n.parts) {
        Node s = Simplify(std::move(part));
        if (s.kind == Node::kEmpty) empty = true;
        if (s.kind != Node::kNever && s.kind != Node::kEmpty) alt.parts.push_back(std::move(s));
      }
      if (alt.parts.empty()) return KindNode(empty ? Node::kEmpty : Node::kNever);
      Node out = alt.parts.size() == 1 ? std::move(alt.parts.front()) : std::move(alt);
      return empty ? RepeatNode(std::move(out), 0, 1) : out;
    }
    case Node::kRepeat: {
      Node part = Simplify(std::move(n.parts.front()));
      if (n.max == 0 || part.kind == Node::kEmpty) return KindNode(Node::kEmpty);
      if (part.kind == Node::kNever) return KindNode(n.min == 0 ? Node::kEmpty : Node::kNever);
      return RepeatNode(std::move(part), n.min, n.max);
    }
  }
  return n;
}

bool CanBeEmpty(const Node& n) {
  switch (n.kind) {
    case Node::kSet:
    case Node::kNever:
      return false;
    case Node::kSeq:
      return std::all_of(n.parts.begin(), n.parts.end(), CanBeEmpty);
    case Node::kAlt:
      return std::any_of(n.parts.begin(), n.parts.end(), CanBeEmpty);
    case Node::kRepeat:
      return n.min == 0 || CanBeEmpty(n.parts.front());
    default:
      return true;
  }
}

using ByteSet = std::array<std::uint64_t, 4>;

void AddBytes(ByteSet& bytes, std::uint32_t low, std::uint32_t high) {
  for (std::uint32_t b = low; b <= high; ++b) bytes[b >> 6] |= std::uint64_t{1} << (b & 63);
}

bool HasByte(const ByteSet& bytes, std::uint32_t b) { return (bytes[b >> 6] >> (b & 63)) & 1; }

void AppendByte(std::string& out, std::uint32_t b) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kHex[b >> 4]);
  out.push_back(kHex[b & 15]);
}

void AppendByteSet(std::string& out, const ByteSet& bytes) {
  std::vector<Range> ranges;
  for (std::uint32_t b = 0; b < 256; ++b) {
    if (!HasByte(bytes, b)) continue;
    if (!ranges.empty() && ranges.back().last + 1 == b) {
      ranges.back().last = b;
    } else {
      ranges.push_back({b, b});
    }
  }
  if (ranges.size() == 1 && ranges[0].first == ranges[0].last) {
    AppendByte(out, ranges[0].first);
    return;
  }
  out.push_back('[');
  for (const Range& r : ranges) {
    AppendByte(out, r.first);
    if (r.last != r.first) {
      out.push_back('-');
      AppendByte(out, r.last);
    }
  }
  out.push_back(']');
}

// A set of code units as byte pairs: for each set of second-half bytes (the low byte on a
// little-endian machine), the first halves that go with it.
void AppendSet(std::string& out, const RangeSet& set) {
  std::array<ByteSet, 256> lows{};  // by high byte: the low bytes
  for (const Range& r : set) {
    for (std::uint32_t h = r.first >> 8; h <= r.last >> 8; ++h) {
      const std::uint32_t from = h == r.first >> 8 ? r.first & 0xFF : 0;
      const std::uint32_t to = h == r.last >> 8 ? r.last & 0xFF : 0xFF;
      AddBytes(lows[h], from, to);
    }
  }
  std::map<ByteSet, ByteSet> highs_by_lows;
  std::vector<ByteSet> order;
  for (std::uint32_t h = 0; h < 256; ++h) {
    if (lows[h] == ByteSet{}) continue;
    auto [it, added] = highs_by_lows.try_emplace(lows[h], ByteSet{});
    if (added) order.push_back(lows[h]);
    AddBytes(it->second, h, h);
  }
  const bool little = std::endian::native == std::endian::little;
  if (order.size() > 1) out += "(?:";
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0) out.push_back('|');
    const ByteSet& low = order[i];
    const ByteSet& high = highs_by_lows[low];
    AppendByteSet(out, little ? low : high);
    AppendByteSet(out, little ? high : low);
  }
  if (order.size() > 1) out.push_back(')');
}

void AppendNode(std::string& out, const Node& n) {
  if (out.size() > kMaxExpression) return;
  switch (n.kind) {
    case Node::kSet:
      AppendSet(out, n.set);
      break;
    case Node::kSeq:
      for (const Node& part : n.parts) AppendNode(out, part);
      break;
    case Node::kAlt:
      out += "(?:";
      for (std::size_t i = 0; i < n.parts.size(); ++i) {
        if (i > 0) out.push_back('|');
        AppendNode(out, n.parts[i]);
      }
      out.push_back(')');
      break;
    case Node::kRepeat: {
      out += "(?:";
      AppendNode(out, n.parts.front());
      out.push_back(')');
      if (n.min == 0 && n.max == kUnbounded) {
        out.push_back('*');
      } else if (n.min == 1 && n.max == kUnbounded) {
        out.push_back('+');
      } else if (n.min == 0 && n.max == 1) {
        out.push_back('?');
      } else {
        out.push_back('{');
        out += std::to_string(n.min);
        if (n.max != n.min) {
          out.push_back(',');
          if (n.max != kUnbounded) out += std::to_string(n.max);
        }
        out.push_back('}');
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

PrefilterExpression MakePrefilterExpression(std::u16string_view pattern, bool ignore_case,
                                            bool multiline) {
  PrefilterExpression result;
  std::u16string translated;
  std::string error;
  if (!TranslateJScriptPattern(pattern, ignore_case, multiline, &translated, &error)) return result;
  Node tree;
  if (!Parser(translated).Parse(ignore_case, &tree)) return result;
  // ^ (without Multiline) holds only at the start of the subject, where the scan starts
  // too; it is kept when the whole pattern begins with it, and dropped elsewhere.
  bool anchored = tree.kind == Node::kStart;
  if (tree.kind == Node::kSeq && !tree.parts.empty() && tree.parts.front().kind == Node::kStart) {
    tree.parts.erase(tree.parts.begin());
    anchored = true;
  }
  tree = Simplify(std::move(tree));
  if (tree.kind == Node::kNever) {
    result.kind = PrefilterExpression::Kind::kNoLine;
    return result;
  }
  if (CanBeEmpty(tree)) return result;
  std::string text = anchored ? "^" : "";
  AppendNode(text, tree);
  if (text.size() > kMaxExpression) return result;
  result.kind = PrefilterExpression::Kind::kExpression;
  result.text = std::move(text);
  return result;
}

}  // namespace regex
