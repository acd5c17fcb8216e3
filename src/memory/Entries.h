// The fixed-size records of the dictionary indexes, one kind per matching mode. Texts are
// referred to by byte offsets into the engine's bags (Bag1: find texts, Bag2: replacement
// texts), never by addresses, since the bags move when they grow.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/Cp932.h"

/// Mode 1 (CWIndex1).
struct Entry1 {
  /// 1 when the find text starts with a double-byte character.
  std::uint8_t IsDoubleByte = 0;
  /// Lead byte of that first character; 0 for a single-byte character.
  std::uint8_t KeyHigh = 0;
  /// Trail byte of that first character; for a single-byte character, the character.
  std::uint8_t KeyLow = 0;
  std::uint32_t FindOffset = 0;
  /// 0 when the replacement is empty.
  std::uint32_t ReplaceOffset = 0;
  /// At least 1.
  std::uint32_t FindLength = 0;
  /// Bytes after unescaping; 0 for an empty replacement.
  std::uint32_t ReplaceLength = 0;
  /// Replacements made with this entry since the dictionary was loaded.
  std::uint32_t Count = 0;

  /// Sets IsDoubleByte, KeyHigh and KeyLow from the first character of a find text. A lead
  /// byte that is the text's only byte is a single-byte character.
  /// REQUIRES: length >= 1.
  void SetKey(const char* find_text, std::uint32_t length) {
    const auto first = static_cast<unsigned char>(find_text[0]);
    if (cp932::IsLeadByte(first) && length > 1) {
      IsDoubleByte = 1;
      KeyHigh = first;
      KeyLow = static_cast<unsigned char>(find_text[1]);
    } else {
      IsDoubleByte = 0;
      KeyHigh = 0;
      KeyLow = first;
    }
  }

  /// The first character's position in a 64K character table: KeyHigh * 256 + KeyLow.
  std::uint16_t Key() const { return static_cast<std::uint16_t>(KeyHigh * 256 + KeyLow); }
};

/// Mode 2 (CWIndex2, one index per first byte of the find texts).
struct Entry2 {
  std::uint32_t FindOffset = 0;
  std::uint32_t ReplaceOffset = 0;
  std::uint32_t FindLength = 0;
  std::uint32_t ReplaceLength = 0;
  /// OffsetOf the entry's CountEntry in the count index; 0 without a count list.
  std::uint32_t CountPosition = 0;
};

/// Mode 2 count list (CWIndex21): all entries in dictionary order with their counts.
struct CountEntry {
  std::uint32_t FindOffset = 0;
  std::uint32_t ReplaceOffset = 0;
  std::uint32_t FindLength = 0;
  std::uint32_t ReplaceLength = 0;
  std::uint32_t Count = 0;
};

/// Mode 3 (CWIndex3). Texts are UTF-16 with a terminating zero, stored by CBag::AddWide.
struct Entry3 {
  std::uint32_t PatternOffset = 0;
  /// 0 when the replacement is empty.
  std::uint32_t ReplaceOffset = 0;
  /// The replacement is empty; nothing was stored for it.
  bool ReplaceEmpty = false;
  /// Lines in which the pattern matched when its turn came.
  std::uint32_t Count = 0;
};

// The indexes copy records as bytes and the engines view the blocks as arrays of them.
static_assert(std::is_trivially_copyable_v<Entry1>);
static_assert(std::is_trivially_copyable_v<Entry2>);
static_assert(std::is_trivially_copyable_v<CountEntry>);
static_assert(std::is_trivially_copyable_v<Entry3>);
