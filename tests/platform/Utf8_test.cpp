#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

char16_t Reserved(int b) { return static_cast<char16_t>(utf8::kReservedBase + b); }

/// Lengths of the characters of text, walked with CharLength.
std::vector<std::size_t> Walk(const std::string& text) {
  std::vector<std::size_t> lengths;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    std::size_t n = utf8::CharLength(p, end);
    lengths.push_back(n);
    p += n;
  }
  return lengths;
}

}  // namespace

TEST(Utf8Test, CharactersAndStrayBytes) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> lengths;  // the characters CharLength walks
    std::u16string utf16;              // what ToUtf16 gives
  };
  const Row rows[] = {
      {"ascii and NUL", std::string("a\0~", 3), {1, 1, 1}, std::u16string(u"a\0~", 3)},
      {"two bytes", "\xC3\xA9", {2}, u"\u00E9"},
      {"smallest two-byte", "\xC2\x80", {2}, u"\u0080"},
      {"hiragana", "\xE3\x81\x82\xE3\x81\x84", {3, 3}, u"\u3042\u3044"},
      {"largest BMP", "\xEF\xBF\xBF", {3}, u"\uFFFF"},
      {"four bytes", "\xF0\x9F\x98\x80", {4}, u"\U0001F600"},
      {"largest code point", "\xF4\x8F\xBF\xBF", {4}, u"\U0010FFFF"},
      {"lone continuation byte", "a\x80z", {1, 1, 1}, {u'a', Reserved(0x80), u'z'}},
      {"continuation run", "\xBF\x80", {1, 1}, {Reserved(0xBF), Reserved(0x80)}},
      {"overlong slash C0 AF", "\xC0\xAF", {1, 1}, {Reserved(0xC0), Reserved(0xAF)}},
      {"overlong C1", "\xC1\xBF", {1, 1}, {Reserved(0xC1), Reserved(0xBF)}},
      {"overlong three-byte",
       "\xE0\x80\xAF",
       {1, 1, 1},
       {Reserved(0xE0), Reserved(0x80), Reserved(0xAF)}},
      {"overlong four-byte",
       "\xF0\x80\x80\xAF",
       {1, 1, 1, 1},
       {Reserved(0xF0), Reserved(0x80), Reserved(0x80), Reserved(0xAF)}},
      {"surrogate D800",
       "\xED\xA0\x80",
       {1, 1, 1},
       {Reserved(0xED), Reserved(0xA0), Reserved(0x80)}},
      {"beyond U+10FFFF",
       "\xF4\x90\x80\x80",
       {1, 1, 1, 1},
       {Reserved(0xF4), Reserved(0x90), Reserved(0x80), Reserved(0x80)}},
      {"F5 and FF never lead", "\xF5\xFF", {1, 1}, {Reserved(0xF5), Reserved(0xFF)}},
      {"lead then ascii",
       "\xE3"
       "a",
       {1, 1},
       {Reserved(0xE3), u'a'}},
      {"truncated at end", "a\xE3\x81", {1, 1, 1}, {u'a', Reserved(0xE3), Reserved(0x81)}},
      {"truncated four-byte at end",
       "\xF0\x9F\x98",
       {1, 1, 1},
       {Reserved(0xF0), Reserved(0x9F), Reserved(0x98)}},
      {"reserved point U+F780 is bytes",
       "\xEF\x9E\x80",
       {1, 1, 1},
       {Reserved(0xEF), Reserved(0x9E), Reserved(0x80)}},
      {"reserved point U+F7FF is bytes",
       "\xEF\x9F\xBF",
       {1, 1, 1},
       {Reserved(0xEF), Reserved(0x9F), Reserved(0xBF)}},
      {"U+F77F is a character", "\xEF\x9D\xBF", {3}, u"\uF77F"},
      {"U+F800 is a character", "\xEF\xA0\x80", {3}, u"\uF800"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Walk(row.bytes), row.lengths);
    EXPECT_EQ(utf8::ToUtf16(row.bytes), row.utf16);
    EXPECT_EQ(utf8::FromUtf16(row.utf16), row.bytes);
  }
}

TEST(Utf8Test, CharLengthStopsAtEnd) {
  // The walk never looks past end, even where the buffer goes on.
  const std::string text = "\xE3\x81\x82";
  const char* p = text.data();
  EXPECT_EQ(utf8::CharLength(p, p + 3), 3u);
  EXPECT_EQ(utf8::CharLength(p, p + 2), 1u);
  EXPECT_EQ(utf8::CharLength(p, p + 1), 1u);
  const std::string four = "\xF0\x9F\x98\x80";
  EXPECT_EQ(utf8::CharLength(four.data(), four.data() + 3), 1u);
}

TEST(Utf8Test, FromUtf16) {
  struct Row {
    const char* name;
    std::u16string utf16;
    std::string bytes;
  };
  const Row rows[] = {
      {"surrogate pair", u"\U00020BB7", "\xF0\xA0\xAE\xB7"},
      {"unpaired high surrogate", {u'a', 0xD800, u'b'}, "a?b"},
      {"unpaired low surrogate", {0xDC00}, "?"},
      {"high surrogate at end", {0xD83D}, "?"},
      {"reversed pair", {0xDE00, 0xD83D}, "??"},
      {"reserved ASCII-range point is a character", {Reserved(0x41)}, "\xEF\x9D\x81"},
      {"reserved point of a high byte", {Reserved(0xFE)}, "\xFE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8::FromUtf16(row.utf16), row.bytes);
  }
}

TEST(Utf8Test, RandomBytesRoundTrip) {
  // Random bytes weighted toward lead and continuation bytes, so that valid, truncated,
  // overlong and reserved-point sequences all turn up.
  std::mt19937 rng(20261216);
  const int pool[] = {'a',  '\n', 0x80, 0x9E, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                      0xDF, 0xE0, 0xE3, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pool)) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    for (int n = length(rng); n > 0; --n) bytes.push_back(static_cast<char>(pool[pick(rng)]));
    std::u16string wide = utf8::ToUtf16(bytes);
    ASSERT_EQ(utf8::FromUtf16(wide), bytes) << "round " << round;
    // The code units split where the characters do: converting character by character
    // gives the same units, so a boundary in UTF-16 is always a character boundary.
    std::u16string pieces;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
      std::size_t n = utf8::CharLength(p, end);
      std::u16string piece = utf8::ToUtf16(std::string_view(p, n));
      ASSERT_TRUE(piece.size() == 1 || (n == 4 && piece.size() == 2)) << "round " << round;
      pieces += piece;
      p += n;
    }
    ASSERT_EQ(pieces, wide) << "round " << round;
  }
}

// IsWhole is the walk finding no byte that stands alone. Texts of pieces that are mostly
// whole (ASCII runs, two- and three-byte characters; now and then a four-byte one or one
// whose lead allows a narrower second byte), with a stray or cut piece now and then,
// up to 300 bytes: the blocks of sixty-four bytes, sequences reaching over a block's end
// and the plain check all meet both answers.
TEST(Utf8Test, IsWholeAgreesWithTheWalk) {
  // A character whole or cut short at every offset, in ASCII that surrounds it.
  const std::pair<const char*, bool> pieces[] = {{"\xE3\x81\x82", true}, {"\xC3\xA9", true},
                                                 {"\xE3\x81", false},    {"\xE3", false},
                                                 {"\xC3", false},        {"\x82", false}};
  for (std::size_t offset = 0; offset < 140; ++offset) {
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
      const std::string text = std::string(offset, 'a') + pieces[i].first + std::string(80, 'a');
      ASSERT_EQ(utf8::IsWhole(text.data(), text.size()), pieces[i].second)
          << "piece " << i << " at " << offset;
    }
  }
  std::mt19937 rng(20261217);
  const std::vector<std::string> whole = {
      "a", "abcdefghijklmnopq", "\xC3\xA9", "\xE3\x81\x82", "\xE6\x97\xA5", "\xEE\x80\x80"};
  const std::vector<std::string> rare = {"\xE0\xA4\x85", "\xED\x9F\xBF", "\xEF\xBC\x81",
                                         "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
  const std::vector<std::string> broken = {
      "\x82",         "\xE3\x81",         "\xE3", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80",
      "\xEF\x9E\x80", "\xF4\x90\x80\x80", "\xFF", "\xC2"};
  auto pick = [&](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t count = pick(100);
    for (std::size_t k = 0; k < count; ++k) {
      const bool stray = pick(round % 2 == 0 ? 60 : 12) == 0;
      text += stray                                  ? broken[pick(broken.size())]
              : pick(round % 3 == 0 ? 10 : 100) == 0 ? rare[pick(rare.size())]
                                                     : whole[pick(whole.size())];
    }
    bool expected = true;
    std::size_t at = 0;
    for (const std::size_t n : Walk(text)) {
      if (n == 1 && static_cast<unsigned char>(text[at]) >= 0x80) expected = false;
      at += n;
    }
    ASSERT_EQ(utf8::IsWhole(text.data(), text.size()), expected) << "round " << round;
  }
}
