/*
 * Pins down the integer syntax shared by IniIntegerOr and ParseIniInteger. Every text is parsed
 * with the default 7, so a 7 in the expected column means the text was rejected as a whole, not
 * partly read.
 */
#include "platform/IniInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct IntCase {
  const char* name;
  std::string text;
  std::int32_t expected;  // with the default 7
};

TEST(IniIntegerTest, ValuesWithDefaultSeven) {
  // Hex keeps the bits of at most eight significant digits: $FFFFFFFF read as int32 is -1 and
  // $80000000 is INT32_MIN. Decimal past 2147483647 or below -2147483648 is rejected, not wrapped.
  // A sign is allowed only before decimal digits.
  const IntCase cases[] = {
      {"plain", "2", 2},
      {"plus sign", "+3", 3},
      {"minus sign", "-1", -1},
      {"leading blanks skipped", "  12", 12},
      {"trailing blank invalid", "12 ", 7},
      {"empty", "", 7},
      {"blanks only", "   ", 7},
      {"letters", "abc", 7},
      {"0X prefix upper case", "0X1f", 31},
      {"dollar prefix", "$ff", 255},
      {"bare x prefix", "x10", 16},
      {"bare X prefix", "X10", 16},
      {"0x without digits", "0x", 7},
      {"dollar without digits", "$", 7},
      {"sign before dollar", "-$10", 7},
      {"sign before 0x", "-0x10", 7},
      {"leading zeros", "0012", 12},
      {"largest", "2147483647", 2147483647},
      {"smallest", "-2147483648", INT32_MIN},
      {"eight hex digits wrap", "$FFFFFFFF", -1},
      {"hex sign bit", "$80000000", INT32_MIN},
      {"hex leading zeros do not count", "$000000001", 1},
      {"nine hex digits", "$100000000", 7},
      {"exponent", "1e3", 7},
      {"tab is no blank", "\t5", 7},
      {"full-width digit", "\x82\x50", 7},
      {"one above largest", "2147483648", 7},
      {"one below smallest", "-2147483649", 7},
      {"many digits", "99999999999", 7},
      {"zero", "0", 0},
      {"minus zero", "-0", 0},
      {"blank then 0x", " 0x10", 16},
      {"sign alone", "-", 7},
      {"bad hex digit", "$1G", 7},
      {"embedded blank", "1 2", 7},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniIntegerOr(c.text, 7), c.expected);
  }
}

// ParseIniInteger stores only on success: 42 survives the rejected "x", then "0x10" sets 16.
TEST(IniIntegerTest, FailureLeavesValueUnchanged) {
  std::int32_t v = 42;
  EXPECT_FALSE(ParseIniInteger("x", &v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(ParseIniInteger("0x10", &v));
  EXPECT_EQ(v, 16);
}

}  // namespace
