// Integer values of the INI files. Tested by IniInteger_test.cpp.
//
// The grammar is that of the classic Pascal run-time's string-to-integer conversion, byte by
// byte, and the whole text must be consumed:
//   - leading 0x20 bytes are skipped (a tab is not a blank here);
//   - hexadecimal: "$", "x", "X", "0x" or "0X", then at least one hex digit of either case;
//     before each digit the value must not exceed 0x0FFFFFFF, so at most eight significant
//     digits; the result is the 32-bit pattern ("$FFFFFFFF" is -1); no sign is allowed in
//     front of a hexadecimal prefix ("-$10" is invalid);
//   - decimal: an optional '-' or '+', then at least one digit; the value must lie
//     between -2147483648 and 2147483647.
// Before the conversion, a text longer than two bytes that begins with "0x"/"0X" has that
// prefix replaced by "$", as the INI classes do; the grammar accepts both spellings anyway.
#include "platform/IniInteger.h"

namespace {

int HexDigit(unsigned char b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

bool ParseHex(const std::string& s, std::size_t i, std::int32_t* value) {
  if (i >= s.size()) return false;
  std::uint32_t v = 0;
  for (; i < s.size(); ++i) {
    int d = HexDigit(static_cast<unsigned char>(s[i]));
    if (d < 0 || v > 0x0FFFFFFFu) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  *value = static_cast<std::int32_t>(v);
  return true;
}

bool ParseDecimal(const std::string& s, std::size_t i, bool negative, std::int32_t* value) {
  if (i >= s.size()) return false;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < '0' || b > '9') return false;
    v = v * 10 + (b - '0');
    if (v > 2147483648u) return false;
  }
  if (!negative && v > 2147483647u) return false;
  *value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v))
                    : static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

bool ParseIniInteger(const std::string& text, std::int32_t* value) {
  std::string s = text;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.replace(0, 2, "$");

  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size()) return false;

  char c = s[i];
  if (c == '$' || c == 'x' || c == 'X') return ParseHex(s, i + 1, value);
  if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    return ParseHex(s, i + 2, value);
  }
  if (c == '-' || c == '+') return ParseDecimal(s, i + 1, c == '-', value);
  return ParseDecimal(s, i, false, value);
}

std::int32_t IniIntegerOr(const std::string& text, std::int32_t def) {
  std::int32_t v = def;
  ParseIniInteger(text, &v);
  return v;
}
