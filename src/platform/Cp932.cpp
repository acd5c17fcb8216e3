// CP932 conversions through two tables built once from glibc's iconv "CP932" converter,
// which follows Microsoft's mapping in both directions (0x5C is U+005C, and of the NEC and IBM
// duplicates it encodes each character to the same bytes as Microsoft's own converter).
//
// Decoding rules, chosen so that no byte string ever changes on a round trip:
// - a single byte that the code page defines maps to its character. Microsoft defines five that
//   iconv does not (0x80 -> U+0080, 0xA0 -> U+F8F0, 0xFD-0xFF -> U+F8F1-U+F8F3); they are added;
// - a lead byte and a trail byte that form an assigned pair map to its character, unless that
//   character encodes back to other bytes (the 398 NEC/IBM duplicates such as 0x8790 and the
//   0xED40-0xEEFC rows): such a pair is treated like an unassigned one;
// - an unassigned pair whose second byte lies in the trail range (0x40-0x7E, 0x80-0xFC) maps
//   both bytes to reserved code points, so that a pattern can never match its trail byte alone;
// - a lead byte followed by a non-trail byte or by nothing maps alone to a reserved code point;
//   the next byte is then decoded on its own.
// The reserved code point of byte b is U+F700 + b; nothing else decodes into U+F700-U+F7FF.
//
// Tested by tests/platform/Cp932_test.cpp.
#include "platform/Cp932.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Utf8.h"

namespace cp932 {
namespace {

constexpr char16_t kNoChar = 0;             // pair table: not a character of its own
constexpr std::uint16_t kNoBytes = 0xFFFF;  // encode table: CP932 has no bytes for it

bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

/// Lead bytes 0x81-0x9F and 0xE0-0xFC as rows 0..59.
int LeadRow(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

bool IsReserved(char32_t c) { return c >= kReservedBase && c <= kReservedBase + 0xFF; }

struct Tables {
  // Non-lead bytes: their character or their reserved code point.
  std::array<char16_t, 256> single{};
  // [row][trail]: the character of the pair, or kNoChar.
  std::array<std::array<char16_t, 256>, 60> pair{};
  // Every code point: its bytes (one byte as 0x00-0xFF, two as lead << 8 | trail), or kNoBytes.
  std::array<std::uint16_t, 0x10000> encode{};

  Tables();
};

/// One character from iconv, or 0 when the bytes are not exactly one character.
char16_t DecodeOne(iconv_t cd, const unsigned char* bytes, std::size_t length) {
  char in[2] = {static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char16_t out[4];
  char* in_ptr = in;
  char* out_ptr = reinterpret_cast<char*>(out);
  std::size_t in_left = length;
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 || out_left != sizeof out - sizeof(char16_t)) {
    return 0;
  }
  return out[0];
}

/// The bytes iconv encodes c to (in the encode table's form), or kNoBytes.
std::uint16_t EncodeOne(iconv_t cd, char16_t c) {
  char16_t in[1] = {c};
  unsigned char out[8];
  char* in_ptr = reinterpret_cast<char*>(in);
  char* out_ptr = reinterpret_cast<char*>(out);
  std::size_t in_left = sizeof in;
  std::size_t out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    return kNoBytes;
  }
  std::size_t n = sizeof out - out_left;
  if (n == 1) return out[0];
  if (n == 2) return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
  return kNoBytes;
}

Tables::Tables() {
  encode.fill(kNoBytes);
  for (int b = 0; b < 256; ++b) single[b] = static_cast<char16_t>(kReservedBase + b);

  // UTF-16 in the machine's byte order, so that char16_t values pass through unchanged.
  const char* utf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
  iconv_t decoder = iconv_open(utf16, "CP932");
  iconv_t encoder = iconv_open("CP932", utf16);
  if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter only ASCII is decoded; every other byte stays reserved, which is
    // still lossless.
    for (int b = 0; b < 0x80; ++b) {
      single[b] = static_cast<char16_t>(b);
      encode[b] = static_cast<std::uint16_t>(b);
    }
    if (decoder != reinterpret_cast<iconv_t>(-1)) iconv_close(decoder);
    if (encoder != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder);
    return;
  }

  // Accepts c for bytes when c encodes back to exactly those bytes.
  auto accept = [&](char16_t c, std::uint16_t bytes) {
    if (c == 0 && bytes != 0) return false;
    if (IsReserved(c)) return false;
    std::uint16_t back = EncodeOne(encoder, c);
    if (back == kNoBytes) {
      // The five single bytes iconv lacks: each is the only source of its character.
      if (encode[c] != kNoBytes) return false;
      back = bytes;
    }
    if (back != bytes) return false;
    encode[c] = bytes;
    return true;
  };

  for (int b = 0; b < 256; ++b) {
    if (IsLeadByte(static_cast<unsigned char>(b))) continue;
    unsigned char byte = static_cast<unsigned char>(b);
    char16_t c = b == 0 ? u'\0' : DecodeOne(decoder, &byte, 1);
    if (c == 0 && b != 0) {
      switch (b) {
        case 0x80:
          c = 0x0080;
          break;
        case 0xA0:
          c = 0xF8F0;
          break;
        case 0xFD:
          c = 0xF8F1;
          break;
        case 0xFE:
          c = 0xF8F2;
          break;
        case 0xFF:
          c = 0xF8F3;
          break;
        default:
          continue;
      }
    }
    if (accept(c, static_cast<std::uint16_t>(b))) single[b] = c;
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
      const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                      static_cast<unsigned char>(trail)};
      char16_t c = DecodeOne(decoder, bytes, 2);
      if (c != 0 && accept(c, static_cast<std::uint16_t>(lead << 8 | trail))) {
        pair[LeadRow(bytes[0])][trail] = c;
      }
    }
  }
  iconv_close(decoder);
  iconv_close(encoder);
}

const Tables& GetTables() {
  static const std::unique_ptr<const Tables> tables = std::make_unique<const Tables>();
  return *tables;
}

/// Decodes the character at p (p < end), passes its one or two code units to emit and returns
/// the position after it.
template <typename Emit>
const unsigned char* DecodeAt(const Tables& t, const unsigned char* p, const unsigned char* end,
                              Emit& emit) {
  unsigned char b = *p;
  if (!IsLeadByte(b)) {
    emit(t.single[b]);
    return p + 1;
  }
  if (p + 1 < end && IsTrailByte(p[1])) {
    char16_t c = t.pair[LeadRow(b)][p[1]];
    if (c != kNoChar) {
      emit(c);
    } else {
      emit(static_cast<char16_t>(kReservedBase + b));
      emit(static_cast<char16_t>(kReservedBase + p[1]));
    }
    return p + 2;
  }
  emit(static_cast<char16_t>(kReservedBase + b));
  return p + 1;
}

/// Appends the CP932 bytes of a BMP code unit; false when CP932 has none.
bool AppendCp932(const Tables& t, std::string& out, char16_t c) {
  if (IsReserved(c)) {
    out.push_back(static_cast<char>(c - kReservedBase));
    return true;
  }
  std::uint16_t bytes = t.encode[c];
  if (bytes == kNoBytes) return false;
  if (bytes > 0xFF) out.push_back(static_cast<char>(bytes >> 8));
  out.push_back(static_cast<char>(bytes & 0xFF));
  return true;
}

/// Walks text as CP932 characters and passes their code units to emit; ASCII runs go to
/// ascii(pointer, length) in one piece.
template <typename Emit, typename Ascii>
void Decode(std::string_view text, Emit emit, Ascii ascii) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const Tables* t = nullptr;
  while (p < end) {
    std::size_t run = utf8::AsciiRun(p, end);
    if (run != 0) {
      ascii(p, run);
      p += run;
      continue;
    }
    if (t == nullptr) t = &GetTables();
    p = DecodeAt(*t, p, end, emit);
  }
}

}  // namespace

std::u16string ToUtf16(std::string_view text) {
  // At most one code unit per byte.
  std::u16string out(text.size(), u'\0');
  char16_t* q = out.data();
  Decode(
      text, [&](char16_t c) { *q++ = c; },
      [&](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) q[i] = p[i];
        q += n;
      });
  out.resize(static_cast<std::size_t>(q - out.data()));
  return out;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Decode(
      text, [&](char16_t c) { utf8::Append(out, c); },
      [&](const unsigned char* p, std::size_t n) {
        out.append(reinterpret_cast<const char*>(p), n);
      });
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const Tables* t = nullptr;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n && text[run] < 0x80) ++run;
    if (run != i) {
      std::size_t old = out.size();
      out.resize(old + (run - i));
      for (std::size_t k = i; k < run; ++k) out[old + (k - i)] = static_cast<char>(text[k]);
      i = run;
      continue;
    }
    if (t == nullptr) t = &GetTables();
    char16_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < n && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      ++i;  // a character beyond the BMP: one '?' for the pair
      out.push_back('?');
    } else if (!AppendCp932(*t, out, c)) {
      out.push_back('?');
    }
  }
  return out;
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const Tables* t = nullptr;
  while (p < end) {
    std::size_t run = utf8::AsciiRun(p, end);
    if (run != 0) {
      out.append(reinterpret_cast<const char*>(p), run);
      p += run;
      continue;
    }
    if (t == nullptr) t = &GetTables();
    std::size_t length = utf8::SequenceLength(p, end);
    if (length == 0) {
      out.push_back(static_cast<char>(*p++));  // not UTF-8: kept as it is
      continue;
    }
    char32_t c = utf8::Decode(p, length);
    p += length;
    if (c > 0xFFFF || !AppendCp932(*t, out, static_cast<char16_t>(c))) out.push_back('?');
  }
  return out;
}

}  // namespace cp932
