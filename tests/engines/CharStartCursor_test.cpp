#include "engines/CharStartCursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The plain rule: walk from origin by characters; a lead byte takes the next byte along.
std::vector<bool> PlainStarts(const std::string& line, std::size_t origin) {
  std::vector<bool> starts(line.size() + 1, false);
  std::size_t p = origin;
  while (p < line.size()) {
    starts[p] = true;
    p += cp932::IsLeadByte(static_cast<unsigned char>(line[p])) ? 2 : 1;
  }
  if (p == line.size()) starts[p] = true;
  return starts;
}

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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CharStartCursor cursor;
    cursor.Reset(row.origin);
    EXPECT_EQ(cursor.IsStart(Bytes(row.line), row.pos), row.start);
  }
}

// Randomized: lines of bytes that are lead bytes, trail bytes or both, asked at ascending
// random positions, with the origin moved on now and then as the engine moves it after a
// match (possibly into the middle of a character).
TEST(CharStartCursorTest, AgreesWithThePlainWalk) {
  const std::string alphabet = "A\\\x81\x88\x9F\xA0\xE0\xFC\xFD\x40";
  std::mt19937 rng(31337);
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  for (int round = 0; round < 500; ++round) {
    std::string line;
    for (std::size_t n = pick(0, 30); n > 0; --n) line += alphabet[pick(0, alphabet.size() - 1)];
    CharStartCursor cursor;
    std::size_t origin = 0;
    cursor.Reset(origin);
    std::vector<bool> starts = PlainStarts(line, origin);
    for (std::size_t pos = pick(0, 2); pos <= line.size(); pos += pick(1, 3)) {
      if (pick(0, 5) == 0) {
        origin = pos;
        cursor.Reset(origin);
        starts = PlainStarts(line, origin);
      }
      ASSERT_EQ(cursor.IsStart(Bytes(line), pos), starts[pos])
          << "round " << round << " origin " << origin << " pos " << pos;
    }
  }
}

}  // namespace
