// Integer values of the settings file and the list files: "0x"/"0X" (text longer than two
// bytes) or "$" introduce hexadecimal (at most 32 bits, kept as the bit pattern), otherwise
// a decimal number with an optional sign within 32 bits; leading blanks are allowed, any
// other byte makes the text invalid.
#pragma once

#include <cstdint>
#include <string>

/// False when text is not a valid number; *value is then unchanged.
bool ParseIniInteger(const std::string& text, std::int32_t* value);
/// The number, or def when text is not one.
std::int32_t IniIntegerOr(const std::string& text, std::int32_t def);
