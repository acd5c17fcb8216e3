/*
 * Tests Charset, the per-set object behind settings. FromSetting maps a setting value to one of
 * the shared singletons, or to null. All and Visit expose the sets and their compile-time traits.
 * CharLength and Key give characters and their keys. Conversions go to and from UTF-8 and UTF-16,
 * and BomLength detects a byte order mark.
 */
#include "platform/Charset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Matching ignores case and surrounding whitespace and accepts the listed aliases. Spelling
// variants such as "SHIFT-JIS", "UTF_8" or "CP 932", and the empty string, give null.
TEST(CharsetTest, SettingValuesNameTheSets) {
  const struct {
    const char* value;
    const Charset* charset;
  } cases[] = {
      {"CP932", &Charset::Cp932()},
      {"cp932", &Charset::Cp932()},
      {"SJIS", &Charset::Cp932()},
      {"shift_jis", &Charset::Cp932()},
      {"UTF-8", &Charset::Utf8()},
      {"utf-8", &Charset::Utf8()},
      {"Utf8", &Charset::Utf8()},
      {" \tUTF-8 ", &Charset::Utf8()},
      {"", nullptr},
      {"UTF-16", nullptr},
      {"SHIFT-JIS", nullptr},
      {"UTF_8", nullptr},
      {"CP 932", nullptr},
      {"EUC-JP", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Charset::FromSetting(c.value), c.charset);
  }
  EXPECT_STREQ(Charset::Cp932().Name(), "CP932");
  EXPECT_STREQ(Charset::Utf8().Name(), "UTF-8");
}

// The table's rows in order, the default first; Visit reaches each set's own traits.
TEST(CharsetTest, TheTableMakesTheSets) {
  // All returns the singletons in table order, CP932 first as the default.
  ASSERT_EQ(Charset::All(), (std::vector<const Charset*>{&Charset::Cp932(), &Charset::Utf8()}));
  for (const Charset* charset : Charset::All()) {
    SCOPED_TRACE(charset->Name());
    // Visit calls the lambda with the set's traits type, whose kName must equal the runtime Name.
    EXPECT_STREQ(charset->Visit([](auto traits) { return decltype(traits)::kName; }),
                 charset->Name());
    // Of maps a traits type back to the very same singleton object, so pointers compare equal.
    EXPECT_EQ(&charset->Visit(
                  [](auto traits) -> const Charset& { return Charset::Of<decltype(traits)>(); }),
              charset);
  }
  EXPECT_FALSE(Charset::Cp932().HasSurrogatePairs());
  EXPECT_TRUE(Charset::Utf8().HasSurrogatePairs());
  EXPECT_FALSE(Charset::Cp932().IsSelfSynchronizing());
  EXPECT_TRUE(Charset::Utf8().IsSelfSynchronizing());
}

TEST(CharsetTest, CharactersFollowTheSet) {
  // "あ" in each set, a lone lead byte at the end, a truncated UTF-8 sequence and a byte of
  // none; the key of the first character.
  const struct {
    const Charset& charset;
    std::string text;
    std::size_t length;
    std::uint32_t key;
  } cases[] = {
      {Charset::Cp932(), "\x82\xA0x", 2, 0x82A0},
      {Charset::Cp932(), "\x82", 1, 0x82},
      {Charset::Cp932(), "\xE3\x81\x82", 2, 0xE381},
      {Charset::Cp932(), "a", 1, 'a'},
      {Charset::Utf8(), "\xE3\x81\x82x", 3, 0x3042},
      {Charset::Utf8(), "\xE3\x81", 1, 0x1100E3},
      {Charset::Utf8(), "\x82\xA0", 1, 0x110082},
      {Charset::Utf8(), "\xF0\x9F\x98\x80", 4, 0x1F600},
      {Charset::Utf8(), "a", 1, 'a'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // CharLength takes an end pointer, so a lead byte at the end counts as one byte. CP932 reads
    // any lead plus next byte as a pair. Bytes that are not UTF-8 get keys above 0x10FFFF that
    // carry the byte itself.
    const std::size_t n = c.charset.CharLength(c.text.data(), c.text.data() + c.text.size());
    EXPECT_EQ(n, c.length);
    EXPECT_EQ(c.charset.Key(c.text.data(), n), c.key);
  }
}

TEST(CharsetTest, ConversionsAtTheEdges) {
  const std::string sjis = "\x82\xA0\x8A\xBF";  // あ漢
  const std::string utf8 = "\xE3\x81\x82\xE6\xBC\xA2";
  // Conversions run both ways per set; UTF-8 to and from UTF-8 leaves the text unchanged.
  EXPECT_EQ(Charset::Cp932().ToUtf8(sjis), utf8);
  EXPECT_EQ(Charset::Cp932().FromUtf8(utf8), sjis);
  EXPECT_EQ(Charset::Utf8().ToUtf8(utf8), utf8);
  EXPECT_EQ(Charset::Utf8().FromUtf8(utf8), utf8);
  EXPECT_EQ(Charset::Cp932().ToUtf16(sjis), u"あ漢");
  EXPECT_EQ(Charset::Utf8().ToUtf16(utf8), u"あ漢");
  EXPECT_EQ(Charset::Utf8().FromUtf16(u"あ漢"), utf8);
  EXPECT_EQ(Charset::Cp932().FromUtf16(u"あ漢"), sjis);
  // Invalid bytes survive the round trip through UTF-16.
  const std::string broken = "a\xE3\x81\xFF";
  // Ill-formed UTF-8 bytes must come back byte for byte after a trip through UTF-16.
  EXPECT_EQ(Charset::Utf8().FromUtf16(Charset::Utf8().ToUtf16(broken)), broken);
}

TEST(CharsetTest, ByteOrderMarkOnlyInUtf8) {
  // Only the complete three-byte mark counts; a partial mark gives 0, and CP932 gives 0 even for
  // these bytes.
  EXPECT_EQ(Charset::Utf8().BomLength("\xEF\xBB\xBFtext"), 3u);
  EXPECT_EQ(Charset::Utf8().BomLength("\xEF\xBB\xBF"), 3u);
  EXPECT_EQ(Charset::Utf8().BomLength("\xEF\xBB"), 0u);
  EXPECT_EQ(Charset::Utf8().BomLength("text"), 0u);
  EXPECT_EQ(Charset::Cp932().BomLength("\xEF\xBB\xBFtext"), 0u);
}

}  // namespace
