#include "platform/Charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
  EXPECT_EQ(Charset::Cp932().id(), Charset::Id::kCp932);
  EXPECT_EQ(Charset::Utf8().id(), Charset::Id::kUtf8);
}

TEST(CharsetTest, CharactersFollowTheSet) {
  // "あ" in each set, a lone lead byte at the end, and a truncated UTF-8 sequence.
  const struct {
    const Charset& charset;
    std::string text;
    std::size_t length;
  } cases[] = {
      {Charset::Cp932(), "\x82\xA0x", 2},       {Charset::Cp932(), "\x82", 1},
      {Charset::Cp932(), "\xE3\x81\x82", 2},    {Charset::Utf8(), "\xE3\x81\x82x", 3},
      {Charset::Utf8(), "\xE3\x81", 1},         {Charset::Utf8(), "\x82\xA0", 1},
      {Charset::Utf8(), "\xF0\x9F\x98\x80", 4}, {Charset::Utf8(), "a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.charset.CharLength(c.text.data(), c.text.data() + c.text.size()), c.length);
  }
}

TEST(CharsetTest, ConversionsAtTheEdges) {
  const std::string sjis = "\x82\xA0\x8A\xBF";  // あ漢
  const std::string utf8 = "\xE3\x81\x82\xE6\xBC\xA2";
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
  EXPECT_EQ(Charset::Utf8().FromUtf16(Charset::Utf8().ToUtf16(broken)), broken);
}

TEST(CharsetTest, ByteOrderMarkOnlyInUtf8) {
  EXPECT_EQ(Charset::Utf8().BomLength("\xEF\xBB\xBFtext"), 3u);
  EXPECT_EQ(Charset::Utf8().BomLength("\xEF\xBB\xBF"), 3u);
  EXPECT_EQ(Charset::Utf8().BomLength("\xEF\xBB"), 0u);
  EXPECT_EQ(Charset::Utf8().BomLength("text"), 0u);
  EXPECT_EQ(Charset::Cp932().BomLength("\xEF\xBB\xBFtext"), 0u);
}

}  // namespace
