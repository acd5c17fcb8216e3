#include "platform/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8 {
namespace {

constexpr char32_t kReservedLow = 0xF780;  // reserved points of the bytes 0x80-0xFF
constexpr char32_t kReservedHigh = 0xF7FF;

/// True for the three-byte sequences EF 9E 80 - EF 9F BF, which encode U+F780-U+F7FF.
bool EncodesReserved(const unsigned char* p, std::size_t length) {
  if (length != 3) return false;
  char32_t c = Decode(p, length);
  return c >= kReservedLow && c <= kReservedHigh;
}

}  // namespace

std::size_t SequenceLength(const unsigned char* p, const unsigned char* end) {
  unsigned char b = *p;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return length;
}

namespace {

// Checks the character at p, which begins one, and returns the position after it, or
// nullptr when its byte stands alone.
const unsigned char* WholeCharacterEnd(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = *p;
  if (b < 0x80) return p + 1;
  // E1-EC and EE with two continuation bytes: always valid, and no reserved point.
  if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE) && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
      (p[2] & 0xC0) == 0x80) {
    return p + 3;
  }
  const std::size_t n =
      MultiByteLength(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end));
  return n == 1 ? nullptr : p + n;
}

#if defined(__SSE2__)
// The kinds of sixteen bytes, one bit per byte.
struct Kinds {
  unsigned high;   // 0x80 and above
  unsigned cont;   // continuation bytes 0x80-0xBF
  unsigned two;    // C2-DF: a two-byte lead, valid with any continuation byte
  unsigned three;  // E1-EC, EE: a three-byte lead, valid with any continuation bytes
};

Kinds KindsOf(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
  // As signed bytes: continuation bytes are below -64, C2-DF from -62 to -33, E1-EC from
  // -31 to -20, EE is -18.
  Kinds k;
  k.high = mask(v);
  k.cont = mask(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
  k.two = mask(
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32))));
  k.three = mask(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-32)),
                               _mm_cmplt_epi8(v, _mm_set1_epi8(-19)))) |
            mask(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xEE))));
  return k;
}

// Sixty-four bytes at p, which begins a character, when they hold only ASCII,
// continuation bytes and the leads C2-DF, E1-EC and EE: whether each continuation byte is
// where a sequence wants one and every sequence gets its own, from the bit masks of the
// bytes' kinds. *next is then the first character start at or after p + 64 (a sequence
// begun near the end reaches into the next bytes, which are checked here). Returns 1 for
// whole, 0 for a byte standing alone, -1 when other bytes make the plain check necessary.
// REQUIRES: at least 66 bytes at p.
int WholeBlock(const unsigned char* p, const unsigned char** next) {
  std::uint64_t high = 0, cont = 0, two = 0, three = 0;
  for (unsigned k = 0; k < 4; ++k) {
    const Kinds kinds = KindsOf(p + 16 * k);
    high |= std::uint64_t{kinds.high} << (16 * k);
    cont |= std::uint64_t{kinds.cont} << (16 * k);
    two |= std::uint64_t{kinds.two} << (16 * k);
    three |= std::uint64_t{kinds.three} << (16 * k);
  }
  if ((cont | two | three) != high) return -1;  // C0, C1, E0, ED, EF, F0-FF
  if (((two << 1) | (three << 1) | (three << 2)) != cont) return 0;
  // Continuation bytes the last sequences want beyond the sixty-four: at 64, or 64 and 65.
  const bool at64 = ((two | three) >> 63) != 0 || ((three >> 62) & 1) != 0;
  const bool at65 = (three >> 63) != 0;
  if (at64 && (p[64] & 0xC0) != 0x80) return 0;
  if (at65 && (p[65] & 0xC0) != 0x80) return 0;
  *next = p + 64 + (at64 ? 1 : 0) + (at65 ? 1 : 0);
  return 1;
}
#endif

}  // namespace

bool IsWhole(const char* text, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + length;
  while (p < end) {
#if defined(__SSE2__)
    if (end - p >= 66) {
      const unsigned char* next = nullptr;
      const int whole = WholeBlock(p, &next);
      if (whole == 0) return false;
      if (whole == 1) {
        p = next;
        continue;
      }
      // The plain check over these sixty-four bytes, to the next character start.
      for (const unsigned char* stop = p + 64; p < stop;) {
        p = WholeCharacterEnd(p, end);
        if (p == nullptr) return false;
      }
      continue;
    }
#endif
    p = WholeCharacterEnd(p, end);
    if (p == nullptr) return false;
  }
  return true;
}

std::size_t AsciiRun(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
  while (end - q >= 8) {
    std::uint64_t word;
    std::memcpy(&word, q, 8);
    if (word & 0x8080808080808080ull) break;
    q += 8;
  }
  while (q < end && *q < 0x80) ++q;
  return static_cast<std::size_t>(q - p);
}

char32_t Decode(const unsigned char* p, std::size_t length) {
  char32_t c = p[0] & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = c << 6 | (p[i] & 0x3F);
  return c;
}

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::size_t MultiByteLength(const char* p, const char* end) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  std::size_t length = SequenceLength(u, reinterpret_cast<const unsigned char*>(end));
  return length == 0 || EncodesReserved(u, length) ? 1 : length;
}

std::u16string ToUtf16(std::string_view text) {
  // At most one code unit per byte: a 4-byte sequence gives two.
  std::u16string out(text.size(), u'\0');
  char16_t* q = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    std::size_t run = AsciiRun(p, end);
    for (std::size_t i = 0; i < run; ++i) q[i] = p[i];
    q += run;
    p += run;
    if (p == end) break;
    std::size_t length = SequenceLength(p, end);
    if (length == 0 || EncodesReserved(p, length)) {
      std::size_t bytes = length == 0 ? 1 : length;
      for (std::size_t i = 0; i < bytes; ++i) *q++ = static_cast<char16_t>(kReservedBase + p[i]);
      p += bytes;
      continue;
    }
    char32_t c = Decode(p, length);
    p += length;
    if (c < 0x10000) {
      *q++ = static_cast<char16_t>(c);
    } else {
      c -= 0x10000;
      *q++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *q++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  }
  out.resize(static_cast<std::size_t>(q - out.data()));
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    char16_t c = text[i++];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= kReservedLow && c <= kReservedHigh) {
      out.push_back(static_cast<char>(c - kReservedBase));
    } else if (c >= 0xD800 && c <= 0xDBFF && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      char32_t high = c - 0xD800u, low = text[i++] - 0xDC00u;
      Append(out, 0x10000 + (high << 10 | low));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out.push_back('?');
    } else {
      Append(out, c);
    }
  }
  return out;
}

}  // namespace utf8
