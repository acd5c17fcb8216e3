// The rows of the charset table as the engines' loops use them: where characters start,
// their keys, and which texts can join with their neighbours. Every row of the table runs
// the randomized comparison (a new row needs its alphabet here).
#include "platform/CharsetTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Charset.h"
#include "support/RandomRounds.h"

namespace {

// The plain rule: walk from origin by characters; a lead byte takes the next byte along,
// also past the end of the line.
template <class Traits>
std::vector<bool> PlainStarts(const std::string& line, std::size_t origin) {
  std::vector<bool> starts(line.size() + 1, false);
  std::size_t p = origin;
  while (p < line.size()) {
    starts[p] = true;
    p += Traits::IsLead(static_cast<unsigned char>(line[p]))
             ? 2
             : Traits::CharLength(line.data() + p, line.data() + line.size());
  }
  if (p == line.size()) starts[p] = true;
  return starts;
}

// Whether pos begins a character of the walk from origin, as the set's cursor tells.
bool CursorSays(const Charset& charset, const std::string& line, std::size_t origin,
                std::size_t pos) {
  return charset.Visit([&](auto traits) {
    typename decltype(traits)::Cursor cursor;
    cursor.Reset(origin);
    return cursor.IsStart(line.data(), line.size(), pos);
  });
}

TEST(CharsetTraitsTest, CursorExamples) {
  struct Row {
    const char* name;
    std::string line;
    std::size_t origin;
    std::size_t pos;
    bool start;
    const Charset* charset = &Charset::Cp932();
  };
  const Row rows[] = {
      {"after lead-range bytes in even number",
       "A\x82\xA0\x88\x9F\x88\x9F"
       "A",
       0, 7, true},
      {"a trail byte that is a lead-range byte",
       "A\x82\xA0\x88\x9F\x88\x9F"
       "A",
       0, 6, false},
      {"a trail byte in the ASCII range", "\x83\x41", 0, 1, false},
      {"lead-range bytes back to the origin", "\x88\x9F\x88\x9F", 0, 3, false},
      {"an origin inside a character", "\x88\x9F\x88\x9F", 1, 3, true},
      {"the end of a line with a lone lead byte", "a\x83", 0, 2, false},
      {"the end of a line of whole characters", "a\x83\x41", 0, 3, true},
      {"the origin itself", "\x9F\x9F", 1, 1, true},
      {"UTF-8: inside a three-byte character", "a\xE3\x81\x82", 0, 3, false, &Charset::Utf8()},
      {"UTF-8: after a three-byte character", "a\xE3\x81\x82", 0, 4, true, &Charset::Utf8()},
      {"UTF-8: inside a four-byte character", "\xF0\x9F\x98\x80", 0, 3, false, &Charset::Utf8()},
      {"UTF-8: after a truncated sequence", "\xE3\x81\x41", 0, 1, true, &Charset::Utf8()},
      {"UTF-8: a lone continuation byte", "a\x81\x82", 0, 2, true, &Charset::Utf8()},
      {"UTF-8: an overlong form is single bytes", "\xC0\x80", 0, 1, true, &Charset::Utf8()},
      {"UTF-8: a surrogate is single bytes", "\xED\xA0\x80", 0, 1, true, &Charset::Utf8()},
      {"UTF-8: the end of a truncated sequence", "a\xE3\x81", 0, 3, true, &Charset::Utf8()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CursorSays(*row.charset, row.line, row.origin, row.pos), row.start);
  }
}

// The keys a text's characters give, and which texts can join with what lies around them.
TEST(CharsetTraitsTest, KeysAndJoiningTexts) {
  struct Row {
    const char* name;
    const Charset* charset;
    std::string text;
    std::vector<std::uint32_t> keys;
    bool joins;        // put in or cut out, it joins with its neighbours
    bool loose_bytes;  // a line of it has bytes of no character
  };
  const Row rows[] = {
      {"CP932 characters", &Charset::Cp932(), "a\x82\xA0\xB1", {'a', 0x82A0, 0xB1}, false, false},
      {"CP932: a lone lead byte at the end has no key and joins",
       &Charset::Cp932(),
       "a\x83",
       {'a'},
       true,
       false},
      {"CP932: a lead byte takes any byte along",
       &Charset::Cp932(),
       "\x83"
       "a",
       {0x8361},
       false,
       false},
      {"UTF-8 characters",
       &Charset::Utf8(),
       "a\xE3\x81\x82\xF0\x9F\x98\x80",
       {'a', 0x3042, 0x1F600},
       false,
       false},
      {"UTF-8: a truncated sequence is bytes of their own",
       &Charset::Utf8(),
       "\xE3\x81",
       {0x1100E3, 0x110081},
       true,
       true},
      {"UTF-8: a lone continuation byte", &Charset::Utf8(), "\x81", {0x110081}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.charset->Visit([&](auto traits) {
      using Traits = decltype(traits);
      std::vector<std::uint32_t> keys;
      Traits::ForEachKey(row.text.data(), row.text.size(),
                         [&](std::uint32_t key) { keys.push_back(key); });
      EXPECT_EQ(keys, row.keys);
      for (const std::uint32_t key : keys) EXPECT_LT(key, Traits::kKeyCount);
      EXPECT_EQ(Traits::Joins(row.text.data(), row.text.size()), row.joins);
      EXPECT_EQ(Traits::HasLooseBytes(row.text.data(), row.text.size()), row.loose_bytes);
      return 0;
    });
  }
}

template <class Traits>
std::string Alphabet();
// Lead bytes, trail bytes and bytes that are both.
template <>
std::string Alphabet<Cp932Traits>() {
  return "A\\\x81\x88\x9F\xA0\xE0\xFC\xFD\x40";
}
// Leading and continuation bytes that form valid, overlong, surrogate, truncated and
// four-byte sequences.
template <>
std::string Alphabet<Utf8Traits>() {
  return "A\x80\x81\x9F\xBF\xA0\xC0\xC2\xE0\xE3\xED\xF0\xF4\x90";
}

template <class Tuple>
struct TypesOf;
template <class... Traits>
struct TypesOf<std::tuple<Traits...>> {
  using type = testing::Types<Traits...>;
};

template <class Traits>
class CharsetTraitsRandomTest : public testing::Test {};
TYPED_TEST_SUITE(CharsetTraitsRandomTest, TypesOf<CharsetTable>::type);

// Randomized: lines of the set's tricky bytes asked at ascending random positions, with the
// origin moved on now and then as the engines move it after a match (possibly into the
// middle of a character). In a line that cannot join with anything the cursor agrees with
// StartAtOrAfter too.
TYPED_TEST(CharsetTraitsRandomTest, CursorAgreesWithThePlainWalk) {
  using Traits = TypeParam;
  const std::string alphabet = Alphabet<Traits>();
  std::mt19937 rng(31337);
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  for (int round = 0; round < RandomRounds(); ++round) {
    std::string line;
    for (std::size_t n = pick(0, 30); n > 0; --n) line += alphabet[pick(0, alphabet.size() - 1)];
    typename Traits::Cursor cursor;
    std::size_t origin = 0;
    cursor.Reset(origin);
    std::vector<bool> starts = PlainStarts<Traits>(line, origin);
    const std::vector<bool> from_start = starts;
    for (std::size_t pos = pick(0, 2); pos <= line.size(); pos += pick(1, 3)) {
      if (pick(0, 5) == 0) {
        origin = pos;
        cursor.Reset(origin);
        starts = PlainStarts<Traits>(line, origin);
      }
      ASSERT_EQ(cursor.IsStart(line.data(), line.size(), pos), starts[pos])
          << "round " << round << " origin " << origin << " pos " << pos;
    }
    if (Traits::HasLooseBytes(line.data(), line.size())) continue;
    for (std::size_t pos = 1; pos <= line.size(); ++pos) {
      const std::size_t start = Traits::StartAtOrAfter(line.data(), line.size(), pos);
      ASSERT_GE(start, pos) << "round " << round;
      ASSERT_TRUE(start == line.size() || from_start[start]) << "round " << round << " " << pos;
    }
  }
}

}  // namespace
