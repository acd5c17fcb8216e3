/*
 * Tests the cp932 conversions between CP932 bytes and UTF-16 or UTF-8. A byte that does not decode
 * becomes a reserved code point, kReservedBase plus the byte, so every byte string survives both
 * round trips. Characters with no CP932 form become '?', and ill-formed UTF-8 is kept as bytes.
 * Table rows, exhaustive single bytes and pairs, and random strings drive the checks.
 */
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

// Builds a byte string from ints so values such as 0x00 and 0x80 to 0xFF can be written plainly.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// The code point that a byte which does not decode turns into.
char16_t Reserved(int b) { return static_cast<char16_t>(cp932::kReservedBase + b); }

// The second-byte ranges of a pair: 0x40 to 0x7E and 0x80 to 0xFC, leaving out 0x7F.
bool IsTrail(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

/// Both round trips must give the bytes back unchanged.
void ExpectRoundTrips(const std::string& bytes) {
  // UTF-16 and UTF-8 are checked separately because each has its own conversion functions.
  EXPECT_EQ(cp932::FromUtf16(cp932::ToUtf16(bytes)), bytes);
  EXPECT_EQ(cp932::FromUtf8(cp932::ToUtf8(bytes)), bytes);
}

}  // namespace

TEST(Cp932Test, LeadBytes) {
  // Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC; the neighbours 0x80, 0xA0 and 0xFD are not.
  EXPECT_FALSE(cp932::IsLeadByte(0x80));
  EXPECT_TRUE(cp932::IsLeadByte(0x81));
  EXPECT_TRUE(cp932::IsLeadByte(0x9F));
  EXPECT_FALSE(cp932::IsLeadByte(0xA0));
  EXPECT_TRUE(cp932::IsLeadByte(0xE0));
  EXPECT_TRUE(cp932::IsLeadByte(0xFC));
  EXPECT_FALSE(cp932::IsLeadByte(0xFD));
}

TEST(Cp932Test, KnownMappings) {
  struct Row {
    const char* name;
    std::string bytes;
    std::u16string utf16;
    std::string utf8;
  };
  // Backslash and tilde stay ASCII, 0x81 0x60 maps to U+FF5E, and the single bytes 0x80, 0xA0 and
  // 0xFF map to U+0080, U+F8F0 and U+F8F3.
  const Row rows[] = {
      {"ascii", "aZ09", u"aZ09", "aZ09"},
      {"backslash stays a backslash", "\\", u"\\", "\\"},
      {"tilde stays a tilde", "~", u"~", "~"},
      {"hiragana a", Bytes({0x82, 0xA0}), u"\u3042", "\xE3\x81\x82"},
      {"wave dash is fullwidth tilde", Bytes({0x81, 0x60}), u"\uFF5E", "\xEF\xBD\x9E"},
      {"nearly equal", Bytes({0x81, 0xE0}), u"\u2252", "\xE2\x89\x92"},
      {"fullwidth minus", Bytes({0x81, 0x7C}), u"\uFF0D", "\xEF\xBC\x8D"},
      {"parallel", Bytes({0x81, 0x61}), u"\u2225", "\xE2\x88\xA5"},
      {"horizontal bar", Bytes({0x81, 0x5C}), u"\u2015", "\xE2\x80\x95"},
      {"kanji", Bytes({0x8A, 0xBF}), u"\u6F22", "\xE6\xBC\xA2"},
      {"halfwidth katakana", Bytes({0xB1}), u"\uFF71", "\xEF\xBD\xB1"},
      {"NEC row 13 roman numeral", Bytes({0x87, 0x54}), u"\u2160", "\xE2\x85\xA0"},
      {"IBM small roman numeral", Bytes({0xFA, 0x40}), u"\u2170", "\xE2\x85\xB0"},
      {"user-defined area", Bytes({0xF0, 0x40}), u"\uE000", "\xEE\x80\x80"},
      {"Microsoft single 0x80", Bytes({0x80}), u"\u0080", "\xC2\x80"},
      {"Microsoft single 0xA0", Bytes({0xA0}), u"\uF8F0", "\xEF\xA3\xB0"},
      {"Microsoft single 0xFF", Bytes({0xFF}), u"\uF8F3", "\xEF\xA3\xB3"},
      {"NUL", std::string(1, '\0'), std::u16string(1, u'\0'), std::string(1, '\0')},
      {"mixed", "a" + Bytes({0x82, 0xA0}) + "b", u"a\u3042b",
       "a\xE3\x81\x82"
       "b"},
  };
  // All four directions per row, so each listed mapping must be one-to-one.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cp932::ToUtf16(row.bytes), row.utf16);
    EXPECT_EQ(cp932::ToUtf8(row.bytes), row.utf8);
    EXPECT_EQ(cp932::FromUtf16(row.utf16), row.bytes);
    EXPECT_EQ(cp932::FromUtf8(row.utf8), row.bytes);
  }
}

TEST(Cp932Test, UndecodableBytesMapToReservedCodePoints) {
  struct Row {
    const char* name;
    std::string bytes;
    std::u16string utf16;
  };
  // A lead byte with no valid second byte becomes Reserved(lead), and the next byte is decoded
  // alone. A well-formed but unassigned or duplicate pair becomes two reserved code points. In the
  // last row, 0x81 takes no pair, so 0x82 0xA0 still decodes.
  const Row rows[] = {
      {"lead at the end", Bytes({'a', 0x81}), {u'a', Reserved(0x81)}},
      {"lead before a non-trail byte", Bytes({0x81, ' ', 'b'}), {Reserved(0x81), u' ', u'b'}},
      {"lead before 0x7F", Bytes({0x81, 0x7F}), {Reserved(0x81), u'\x7F'}},
      {"unassigned pair with ASCII trail", Bytes({0x85, 'A'}), {Reserved(0x85), Reserved('A')}},
      {"unassigned pair with backslash trail",
       Bytes({0x81, 0xAD, 0x85, '\\'}),
       {Reserved(0x81), Reserved(0xAD), Reserved(0x85), Reserved('\\')}},
      {"NEC duplicate of nearly equal", Bytes({0x87, 0x90}), {Reserved(0x87), Reserved(0x90)}},
      {"NEC-selected IBM kanji", Bytes({0xED, 0x40}), {Reserved(0xED), Reserved(0x40)}},
      {"NEC-selected small roman numeral", Bytes({0xEE, 0xEF}), {Reserved(0xEE), Reserved(0xEF)}},
      {"IBM duplicate of roman numeral", Bytes({0xFA, 0x4A}), {Reserved(0xFA), Reserved(0x4A)}},
      {"IBM duplicate of not sign", Bytes({0xFA, 0x54}), {Reserved(0xFA), Reserved(0x54)}},
      {"IBM duplicate of because", Bytes({0xFA, 0x5B}), {Reserved(0xFA), Reserved(0x5B)}},
      {"lead before a lead that starts a pair",
       Bytes({0x81, 0x20, 0x82, 0xA0}),
       {Reserved(0x81), u' ', u'\u3042'}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cp932::ToUtf16(row.bytes), row.utf16);
    ExpectRoundTrips(row.bytes);
  }
}

// Each byte alone gives exactly one UTF-16 unit: reserved for a lead byte, itself below 0x80. The
// "x"/"y" neighbours check it decodes the same between other bytes.
TEST(Cp932Test, EverySingleByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string one = Bytes({b});
    ExpectRoundTrips(one);
    ExpectRoundTrips("x" + one + "y");
    std::u16string u = cp932::ToUtf16(one);
    ASSERT_EQ(u.size(), 1u);
    if (cp932::IsLeadByte(static_cast<unsigned char>(b))) {
      EXPECT_EQ(u[0], Reserved(b));
    }
    if (b < 0x80) {
      EXPECT_EQ(u[0], b);
    }
  }
}

// Every lead byte with every second byte: the bytes survive both round trips, a pair is one
// character or two reserved code points (never a character plus a visible trail byte), and no
// two pairs share a character.
TEST(Cp932Test, EveryPairRoundTrips) {
  std::set<char16_t> seen;
  int assigned = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // Skips 0xA0 to 0xDF, which lie inside the loop's range but are not lead bytes.
    if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0; trail < 256; ++trail) {
      SCOPED_TRACE(testing::Message() << std::hex << lead << ' ' << trail);
      std::string pair = Bytes({lead, trail});
      ExpectRoundTrips(pair);
      std::u16string u = cp932::ToUtf16(pair);
      if (!IsTrail(trail)) {
        // Not a second byte: the lead is reserved on its own, and the rest must equal decoding
        // that byte alone, which may itself be reserved.
        ASSERT_GE(u.size(), 2u);
        EXPECT_EQ(u[0], Reserved(lead));
        EXPECT_EQ(u.substr(1), cp932::ToUtf16(Bytes({trail})));
      } else if (u.size() == 1) {
        EXPECT_FALSE(u[0] >= Reserved(0) && u[0] <= Reserved(0xFF));
        // A decoded pair must not land in the reserved range, and no character may come from two
        // pairs, or FromUtf16 could not restore both.
        EXPECT_TRUE(seen.insert(u[0]).second) << "character decoded twice";
        ++assigned;
      } else {
        EXPECT_EQ(u, (std::u16string{Reserved(lead), Reserved(trail)}));
      }
    }
  }
  // The 9,604 pairs CP932 assigns, less the 398 duplicates that encode to other bytes.
  EXPECT_EQ(assigned, 9604 - 398);
}

TEST(Cp932Test, UnrepresentableCharactersBecomeQuestionMarks) {
  struct Row {
    const char* name;
    std::u16string utf16;
    std::string utf8;
    std::string bytes;
  };
  // The yen sign has no CP932 form here since 0x5C stays backslash. A character beyond the BMP
  // yields one '?', not one per surrogate. Reserved code points encode back to their own bytes.
  const Row rows[] = {
      {"yen sign", u"a\u00A5b",
       "a\xC2\xA5"
       "b",
       "a?b"},
      {"euro sign", u"\u20AC", "\xE2\x82\xAC", "?"},
      {"beyond the BMP is one character", u"\U0001F600x", "\xF0\x9F\x98\x80x", "?x"},
      {"reserved code points give their bytes",
       {Reserved(0x81), Reserved('A')},
       "\xEF\x9E\x81\xEF\x9D\x81",
       Bytes({0x81, 'A'})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cp932::FromUtf16(row.utf16), row.bytes);
    EXPECT_EQ(cp932::FromUtf8(row.utf8), row.bytes);
  }
  // Unpaired surrogates in UTF-16 each become one '?'.
  EXPECT_EQ(cp932::FromUtf16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a?b");
  EXPECT_EQ(cp932::FromUtf16(std::u16string{char16_t(0xDC00)}), "?");
}

TEST(Cp932Test, InvalidUtf8BytesAreKept) {
  // NOLINTBEGIN(bugprone-suspicious-missing-comma): literals split where a hex escape ends
  const std::string rows[] = {
      "\xFF\xFE"
      "abc",  // never UTF-8
      "a\x80"
      "b",             // stray continuation byte
      "\xC0\xAF",      // overlong
      "\xED\xA0\x80",  // surrogate
      "\xE3\x81",      // truncated at the end
      "\xE3\x81"
      "a",                 // truncated before ASCII
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    // FromUtf8 copies the bytes of ill-formed UTF-8 through unchanged rather than replacing them.
    EXPECT_EQ(cp932::FromUtf8(row), row);
  }
  // A stray 0x80 is kept as a byte while the valid character after it still converts to 0x82 0xA0.
  EXPECT_EQ(cp932::FromUtf8("\x80\xE3\x81\x82"), Bytes({0x80, 0x82, 0xA0}));
}

TEST(Cp932Test, RandomBytesRoundTrip) {
  std::mt19937 rng(932);
  std::uniform_int_distribution<int> length(0, 40);
  // Biased towards lead bytes and ASCII so that pairs and runs both occur often.
  const int picks[] = {0x81, 0x82, 0x87, 0x9F, 0xE0, 0xED, 0xEE, 0xFA, 0xFC,
                       0x40, 0x5C, 0x7F, 0x80, 0xA0, 0xFD, 0x00, 'a',  ' '};
  // The range runs four past the table, so about 4 picks in 22 fall through to a uniformly random
  // byte.
  std::uniform_int_distribution<int> pick(0, std::size(picks) + 3);
  std::uniform_int_distribution<int> any(0, 255);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    for (int n = length(rng); n > 0; --n) {
      std::size_t k = static_cast<std::size_t>(pick(rng));
      s.push_back(static_cast<char>(k < std::size(picks) ? picks[k] : any(rng)));
    }
    SCOPED_TRACE(testing::PrintToString(s));
    ExpectRoundTrips(s);
    // Stops at the first failing string so one fault does not flood the output with thousands of
    // reports.
    if (HasFailure()) break;
  }
}

TEST(Cp932Test, LongAsciiRunsMixedWithPairs) {
  std::string s(1000, 'x');
  s += Bytes({0x82, 0xA0});
  s += std::string(13, 'y');
  s += Bytes({0x81});
  std::u16string u = cp932::ToUtf16(s);
  // 1000 'x', one unit for the pair at index 1000, 13 'y' at 1001 to 1013, and the lone lead at
  // 1014, so 1015 units.
  ASSERT_EQ(u.size(), 1015u);
  EXPECT_EQ(u[1000], u'\u3042');
  EXPECT_EQ(u[1014], Reserved(0x81));
  ExpectRoundTrips(s);
}
