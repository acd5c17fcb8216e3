/*
 * Tests for CBag, a growing byte block that hands out pointers to appended text, and for its
 * conversion between raw text and the backslash-escaped form a dictionary stores. The first tests
 * append with Add and AddWide and check offsets, Used, BlockSize, refusals and how the block
 * grows. The rest drive Unescape and Escape per line-end kind and charset, both directly and in
 * place. The last test joins the two in a seeded random round trip that ties both directions
 * together.
 */
#include "memory/CBag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// Gives SCOPED_TRACE a readable label for a line-end kind; "?" covers any value outside the four
// enumerators.
const char* KindName(LineEnd kind) {
  switch (kind) {
    case CRLF:
      return "CRLF";
    case LF:
      return "LF";
    case CR:
      return "CR";
    case CRCRLF:
      return "CRCRLF";
  }
  return "?";
}

// A 64-byte block never has to grow here, so the second text lands right after the first at offset
// 3, and the two CP932 bytes are stored untouched.
TEST(CBagTest, AddStoresBackToBackAtOffsets) {
  CBag bag(64);
  const char* a = bag.Add("abc", 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(bag.OffsetOf(a), 0u);
  const char* b = bag.Add("\x88\x9F", 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bag.OffsetOf(b), 3u);
  EXPECT_EQ(bag.Used, 5u);
  EXPECT_EQ(std::string(bag.TextAt(0), 5), "abc\x88\x9F");
}

// Every refused Add must leave Used and BlockSize exactly as they were, so a failed append costs
// nothing.
TEST(CBagTest, AddRefusals) {
  const char big[1] = {'x'};
  struct Row {
    const char* name;
    const char* bytes;
    std::size_t length;
    bool wide;  // also try AddWide (which reads the bytes before it can refuse)
  } rows[] = {
      {"length 0", "abc", 0, true},
      {"no bytes", nullptr, 3, true},
      {"Used + length past 4 GiB", big, 0xFFFFFFFFu, false},  // refused before reading
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CBag bag(16);
    // One byte goes in first so each refusal is checked against a bag that already holds text.
    ASSERT_NE(bag.Add("a", 1), nullptr);
    EXPECT_EQ(bag.Add(row.bytes, row.length), nullptr);
    EXPECT_EQ(bag.Used, 1u);
    EXPECT_EQ(bag.BlockSize, 16u);
    if (!row.wide) continue;
    EXPECT_EQ(bag.AddWide(row.bytes, row.length), nullptr);
    EXPECT_EQ(bag.Used, 1u);
  }
}

// Appending a text that lies in the bag itself while the block has to move.
TEST(CBagTest, AddFromInsideTheBagSurvivesGrowth) {
  // The first Add fills the 4-byte block exactly, so the next Add must grow the block while its
  // source still points into the old one.
  CBag bag(4);
  ASSERT_NE(bag.Add("abcd", 4), nullptr);
  const char* copy = bag.Add(bag.Block + 1, 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(bag.BlockSize, 9u);  // need 7 lacks 3, not less than half (2): 7 + 2
  EXPECT_EQ(std::string(bag.Block, bag.Used), "abcdbcd");
}

TEST(CBagTest, AddWideStoresUtf16WithTerminator) {
  // Built with 0, so the growth step is 0 and each growth gives just the bytes needed.
  CBag bag(0);
  const char16_t* w = bag.AddWide("a\x88\x9F", 3);  // a, U+4E9C
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(bag.OffsetOf(w), 0u);
  EXPECT_EQ(std::u16string(w), u"a\u4E9C");
  EXPECT_EQ(w[2], u'\0');
  // Six bytes: two UTF-16 units for "a" and U+4E9C plus the two-byte terminator.
  EXPECT_EQ(bag.Used, 6u);
  EXPECT_EQ(bag.BlockSize, 6u);  // GrowthStep 0: exactly what was needed

  const char16_t* x = bag.AddWide("z", 1);
  ASSERT_NE(x, nullptr);
  // Used was already even, so no padding: "z" and its terminator take bytes 6 to 9.
  EXPECT_EQ(bag.OffsetOf(x), 6u);
  EXPECT_EQ(std::u16string(x), u"z");
  EXPECT_EQ(bag.Used, 10u);
}

TEST(CBagTest, AddWideAfterAnOddByteCountIsAligned) {
  CBag bag(16);
  ASSERT_NE(bag.Add("a", 1), nullptr);
  const char16_t* w = bag.AddWide("b", 1);
  ASSERT_NE(w, nullptr);
  // One byte is skipped so the UTF-16 text starts on an even offset; then "b" and its terminator
  // bring Used to 2 + 4 = 6.
  EXPECT_EQ(bag.OffsetOf(w), 2u);
  EXPECT_EQ(bag.Used, 6u);
  EXPECT_EQ(std::u16string(w), u"b");
}

TEST(CBagTest, RaiseGrowthStep) {
  CBag bag(100);
  // The step starts at the constructor's 100 and only ever rises, so 50 leaves it alone.
  bag.RaiseGrowthStep(50);
  EXPECT_EQ(bag.GetGrowthStep(), 100u);
  bag.RaiseGrowthStep(1000);
  EXPECT_EQ(bag.GetGrowthStep(), 1000u);
  EXPECT_EQ(bag.BlockSize, 100u) << "the block itself does not change";

  // The next growth uses the raised step: need 101 lacks 1, less than half: 100 + 500.
  const std::string text(101, 't');
  ASSERT_NE(bag.Add(text.data(), text.size()), nullptr);
  EXPECT_EQ(bag.BlockSize, 600u);

  // Values above 32 bits are clamped to 0xFFFFFFFF rather than wrapped.
  bag.RaiseGrowthStep(std::uint64_t{1} << 33);
  EXPECT_EQ(bag.GetGrowthStep(), 0xFFFFFFFFu);
}

// Both Escape and Unescape set LineEndBytes from the kind they are given; CRCRLF writes the same
// two bytes as CRLF.
TEST(CBagTest, LineEndFollowsTheKind) {
  struct Row {
    LineEnd kind;
    std::string bytes;
  } rows[] = {{CRLF, "\r\n"}, {LF, "\n"}, {CR, "\r"}, {CRCRLF, "\r\n"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(KindName(row.kind));
    CBag unescaping(8);
    char out[4];
    unescaping.Unescape(out, sizeof out, "x", 1, row.kind);
    EXPECT_EQ(
        std::string(unescaping.LineEndBytes, static_cast<std::size_t>(unescaping.LineEndLength)),
        row.bytes);
    CBag escaping(8);
    escaping.Escape("x", 1, row.kind);
    EXPECT_EQ(std::string(escaping.LineEndBytes, static_cast<std::size_t>(escaping.LineEndLength)),
              row.bytes);
  }
}

struct ConvertRow {
  const char* name;
  LineEnd kind;
  std::string input;
  std::string expected;
};

TEST(CBagTest, Unescape) {
  const ConvertRow rows[] = {
      {"tab", CRLF, "a\\tb", "a\tb"},
      {"two backslashes then n", CRLF, "\\\\n", "\\n"},
      {"unknown escape stays", CRLF, "\\x", "\\x"},
      {"backslash before a blank stays", CRLF, "a\\ b", "a\\ b"},
      {"final backslash stays", CRLF, "ab\\", "ab\\"},
      {"only a backslash", CRLF, "\\", "\\"},
      {"backslash then double-byte character", CRLF, "\\\x88\x9Fz", "\\\x88\x9Fz"},
      {"backslash then character with trail 0x5C", CRLF, "\\\x95\\t", "\\\x95\\t"},
      {"trail 0x5C does not escape t", CRLF, "\x95\\t", "\x95\\t"},
      {"trail 0x5C then a real escape", CRLF, "\x95\\\\t", "\x95\\\t"},
      {"lone lead byte at the end", CRLF, "a\x88", "a\x88"},
      {"backslash then lone lead byte at the end", CRLF, "\\\x88", "\\\x88"},
      {"n with CRLF", CRLF, "x\\ny", "x\r\ny"},
      {"n with CRCRLF", CRCRLF, "x\\ny", "x\r\ny"},
      {"n with LF", LF, "x\\ny", "x\ny"},
      {"n with CR", CR, "x\\ny", "x\ry"},
      {"escaped backslash before t", CRLF, "\\\\\\t", "\\\t"},
      {"three backslashes at the end", CRLF, "\\\\\\", "\\\\"},
      {"escapes back to back", LF, "\\t\\n\\\\", "\t\n\\"},
      {"empty", CRLF, "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " / " + KindName(row.kind));
    // No SetCharset here: the trail-0x5C rows show the bag reads CP932 by default.
    CBag bag(8);
    // Each escape is two bytes and yields at most two, so the input length is enough room; the
    // four trailing '#' show any write past it.
    std::string out(row.input.size() + 4, '#');
    const std::size_t n =
        bag.Unescape(out.data(), row.input.size(), row.input.data(), row.input.size(), row.kind);
    EXPECT_EQ(out.substr(0, n), row.expected);
    EXPECT_EQ(out.substr(row.input.size()), "####") << "written past the destination";
  }
}

// The engines unescape a replacement into the start of the line copy that holds it.
TEST(CBagTest, UnescapeInPlace) {
  struct Row {
    const char* name;
    std::size_t source_at;
    std::size_t destination_at;
  } rows[] = {
      {"destination at the source", 4, 4},
      {"destination before the source", 4, 0},
      {"destination inside the source", 0, 3},
  };
  // Mixes a tab escape, an escaped backslash, a newline escape and a CP932 character, so the
  // output is shorter than the source.
  const std::string replacement = "a\\tb\\\\c\\n\x88\x9F";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string buffer(32, '-');
    buffer.replace(row.source_at, replacement.size(), replacement);
    CBag bag(8);
    // In the third row the destination lies three bytes into the unread source, yet the result
    // must still come out right.
    const std::size_t n = bag.Unescape(buffer.data() + row.destination_at, 20,
                                       buffer.data() + row.source_at, replacement.size(), LF);
    EXPECT_EQ(buffer.substr(row.destination_at, n), "a\tb\\c\n\x88\x9F");
  }
}

TEST(CBagTest, UnescapeStopsAtTheDestinationSize) {
  struct Row {
    const char* name;
    LineEnd kind;
    std::string input;
    std::size_t size;
    std::string expected;
    // Rows that do not name a charset run as CP932.
    const Charset* charset = &Charset::Cp932();
  } rows[] = {
      {"cut after a tab", CRLF, "ab\\tcd", 3, "ab\t"},
      {"double-byte character is not split", CRLF, "a\x88\x9F", 2, "a"},
      {"two-byte line end is not split", CRLF, "a\\n", 2, "a"},
      {"kept escape is not split", CRLF, "a\\x", 2, "a"},
      {"size 0", CRLF, "abc", 0, ""},
      {"UTF-8: four-byte character is not split", CRLF, "a\xF0\x9F\x98\x80", 4, "a",
       &Charset::Utf8()},
      {"UTF-8: kept backslash and character are not split", CRLF, "a\\\xE3\x81\x82", 4, "a",
       &Charset::Utf8()},
      {"UTF-8: truncated sequence is single bytes", CRLF, "a\xE3\x81", 2, "a\xE3",
       &Charset::Utf8()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CBag bag(8);
    bag.SetCharset(*row.charset);
    // Eight '#' bytes: after the n bytes written, every byte must still be '#'.
    std::string out(8, '#');
    const std::size_t n =
        bag.Unescape(out.data(), row.size, row.input.data(), row.input.size(), row.kind);
    EXPECT_EQ(out.substr(0, n), row.expected);
    // A character, escape or line end that does not fit whole is dropped entirely, never cut.
    EXPECT_EQ(out.substr(n), std::string(8 - n, '#'));
  }
}

TEST(CBagTest, Escape) {
  const ConvertRow rows[] = {
      {"tab", CRLF, "a\tb", "a\\tb"},
      {"backslash then n is doubled", CRLF, "\\n", "\\\\n"},
      {"backslash then t is doubled", CRLF, "\\t", "\\\\t"},
      {"backslash then other stays single", CRLF, "\\x", "\\x"},
      {"final backslash stays single", CRLF, "ab\\", "ab\\"},
      {"LF line end", LF, "x\ny", "x\\ny"},
      {"CRLF line end", CRLF, "x\r\ny", "x\\ny"},
      {"CRCRLF line end", CRCRLF, "x\r\ny", "x\\ny"},
      {"CR line end", CR, "x\ry", "x\\ny"},
      {"CR: LF byte is plain", CR, "\r\n", "\\n\n"},
      {"LF: CR byte is plain", LF, "\r\n", "\r\\n"},
      {"CRLF: lone CR before a double-byte character", CRLF, "\r\x88\x9F", "\r\x88\x9F"},
      {"CRLF: lone CR at the end", CRLF, "x\r", "x\r"},
      {"CRLF: lone LF is plain", CRLF, "x\ny", "x\ny"},
      {"CRLF: CR CR LF", CRLF, "\r\r\n", "\r\\n"},
      {"trail 0x5C then t is not a backslash", CRLF, "\x95\\t", "\x95\\t"},
      {"lead byte takes a tab byte as its trail", CRLF, "\x88\t", "\x88\t"},
      {"lone lead byte at the end", CRLF, "a\x88", "a\x88"},
      {"empty", CRLF, "", ""},
      // A backslash before anything that Unescape would read as an escape is doubled, so
      // that the new dictionary gives back the same bytes.
      {"backslash then backslash", CRLF, "\\\\", "\\\\\\"},
      {"backslash then tab", CRLF, "\\\t", "\\\\\\t"},
      {"backslash then line end", LF, "\\\n", "\\\\\\n"},
      {"backslash then CRLF", CRLF, "\\\r\n", "\\\\\\n"},
      {"backslash then lone CR", CRLF, "\\\rx", "\\\rx"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " / " + KindName(row.kind));
    CBag bag(8);
    // Escape keeps its result in EscapedText and returns that result's length.
    EXPECT_EQ(bag.Escape(row.input.data(), row.input.size(), row.kind), row.expected.size());
    EXPECT_EQ(bag.EscapedText, row.expected);
  }
}

TEST(CBagTest, EscapeOfNoTextClearsTheResult) {
  CBag bag(8);
  bag.Escape("a\tb", 3, CRLF);
  // Null text gives 0 whatever the length, and the earlier result does not linger.
  EXPECT_EQ(bag.Escape(nullptr, 5, CRLF), 0u);
  EXPECT_EQ(bag.EscapedText, "");
}

// Unescape(Escape(x)) == x for every text and line end: the new dictionary must give back
// the replacement bytes it was written from.
// In UTF-8 the bytes form valid and truncated sequences next to the escapes' bytes.
TEST(CBagTest, EscapeThenUnescapeGivesTheTextBack) {
  // Small alphabets make backslashes before t and n, line-end bytes, lead bytes and a CP932 trail
  // 0x5C meet often in short texts.
  const std::string cp932_bytes = {'\\', 't',    'n',    'a',    '\t',  '\r',
                                   '\n', '\x88', '\x95', '\x5C', '\x9F'};
  const std::string utf8_bytes = {'\\',   't',    'n',    '\t',   '\r',  '\n',
                                  '\xE3', '\x81', '\x82', '\xF0', '\x9F'};
  // A fixed seed makes every failure repeat on the next run.
  std::mt19937 random(932);
  std::uniform_int_distribution<std::size_t> length(0, 10);
  for (const Charset* charset : {&Charset::Cp932(), &Charset::Utf8()}) {
    for (LineEnd kind : {CRLF, LF, CR, CRCRLF}) {
      SCOPED_TRACE(std::string(charset->Name()) + " " + KindName(kind));
      const std::string& alphabet = charset == &Charset::Utf8() ? utf8_bytes : cp932_bytes;
      std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
      CBag bag(8);
      bag.SetCharset(*charset);
      for (int i = 0; i < 4000; ++i) {
        std::string text(length(random), ' ');
        for (char& c : text) c = alphabet[pick(random)];
        bag.Escape(text.data(), text.size(), kind);
        // Unescaping never lengthens text, so the escaped length is room enough for the way back.
        std::string back(bag.EscapedText.size(), '\0');
        back.resize(bag.Unescape(back.data(), back.size(), bag.EscapedText.data(),
                                 bag.EscapedText.size(), kind));
        // ASSERT stops this kind's loop at the first mismatch and prints the escaped form.
        ASSERT_EQ(back, text) << "escaped: " << bag.EscapedText;
      }
    }
  }
}

}  // namespace
