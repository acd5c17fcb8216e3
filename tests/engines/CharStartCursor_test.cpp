/*
 * Tests CharStartCursor, which says whether a byte position in a line begins a character when the
 * line is walked from a given origin, against a plain walk computed here. The example table pins
 * single cases in CP932 and UTF-8, each on a fresh cursor. The randomized test builds lines from
 * bytes that can be lead bytes, trail bytes or both. It asks about ascending positions after each
 * Reset, moves the origin now and then, and rebuilds the expected starts from the new origin each
 * time.
 */
#include "engines/CharStartCursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The plain rule: walk from origin by characters. In CP932 a lead byte takes the next byte
// along, also past the end of the line.
std::vector<bool> PlainStarts(const std::string& line, std::size_t origin, const Charset& charset) {
  // One slot per byte plus one for the end, so position line.size() can be looked up; positions
  // before the origin are never set and stay false.
  std::vector<bool> starts(line.size() + 1, false);
  std::size_t p = origin;
  while (p < line.size()) {
    starts[p] = true;
    if (charset.id() == Charset::Id::kUtf8) {
      // The end of the line is passed as a bound, so the length of a sequence cut off at the end
      // is measured within the line.
      p += charset.CharLength(line.data() + p, line.data() + line.size());
    } else {
      // A lead byte always counts two bytes, even when it is the last byte, so p can land one past
      // line.size().
      p += cp932::IsLeadByte(static_cast<unsigned char>(line[p])) ? 2 : 1;
    }
  }
  // The end is a start only when the walk lands exactly on it: in "a\x83" the lead byte at 1 jumps
  // to 3, so position 2 stays false, as the example row expects.
  if (p == line.size()) starts[p] = true;
  return starts;
}

// IsStart takes unsigned bytes; this only reinterprets the string's data, with no copy.
const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(CharStartCursorTest, Examples) {
  struct Row {
    const char* name;
    std::string line;
    std::size_t origin;
    std::size_t pos;
    bool start;
    const Charset* charset = &Charset::Cp932();
  };
  // Walking "A\x82\xA0\x88\x9F\x88\x9F" + "A" from 0 gives starts 0, 1, 3, 5 and 7, so 7 is a
  // start while 6, a byte in the lead range, is the trail of the pair at 5.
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
    CharStartCursor cursor(*row.charset);
    cursor.Reset(row.origin);
    EXPECT_EQ(cursor.IsStart(Bytes(row.line), row.pos, row.line.size()), row.start);
  }
}

// Randomized: lines of bytes that are lead bytes, trail bytes or both (in UTF-8: leading
// and continuation bytes that form valid, overlong, surrogate, truncated and four-byte
// sequences), asked at ascending random positions, with the origin moved on now and then as
// the engine moves it after a match (possibly into the middle of a character).
class CharStartCursorRandomTest : public ::testing::TestWithParam<Charset::Id> {};

TEST_P(CharStartCursorRandomTest, AgreesWithThePlainWalk) {
  const Charset& charset = GetParam() == Charset::Id::kUtf8 ? Charset::Utf8() : Charset::Cp932();
  const std::string alphabet = GetParam() == Charset::Id::kUtf8
                                   ? "A\x80\x81\x9F\xBF\xA0\xC0\xC2\xE0\xE3\xED\xF0\xF4\x90"
                                   : "A\\\x81\x88\x9F\xA0\xE0\xFC\xFD\x40";
  std::mt19937 rng(31337);
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  // Lines hold 0 to 30 bytes; an empty line is asked at most about position 0.
  for (int round = 0; round < 500; ++round) {
    std::string line;
    for (std::size_t n = pick(0, 30); n > 0; --n) line += alphabet[pick(0, alphabet.size() - 1)];
    CharStartCursor cursor(charset);
    std::size_t origin = 0;
    cursor.Reset(origin);
    std::vector<bool> starts = PlainStarts(line, origin, charset);
    // Positions start at 0 to 2 and step by 1 to 3, so they stay ascending and may skip the end;
    // about one time in six the origin moves to pos, which then is a start itself.
    for (std::size_t pos = pick(0, 2); pos <= line.size(); pos += pick(1, 3)) {
      if (pick(0, 5) == 0) {
        origin = pos;
        cursor.Reset(origin);
        starts = PlainStarts(line, origin, charset);
      }
      ASSERT_EQ(cursor.IsStart(Bytes(line), pos, line.size()), starts[pos])
          << "round " << round << " origin " << origin << " pos " << pos;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, CharStartCursorRandomTest,
                         ::testing::Values(Charset::Id::kCp932, Charset::Id::kUtf8),
                         [](const auto& param) {
                           // Names the instances after the character set, so a failure shows which
                           // one ran.
                           return param.param == Charset::Id::kUtf8 ? "Utf8" : "Cp932";
                         });

}  // namespace
