// The fixed-size records of the dictionary indexes, one kind per matching mode. Texts are
// referred to by byte offsets into the engine's bags (Bag1: find texts, Bag2: replacement
// texts), never by addresses, since the bags move when they grow.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/Charset.h"

/// Mode 1 (CWIndex1, memory/RecordIndex.h).
struct Entry1 {
  /// 1 when the find text starts with a character of more than one byte.
  std::uint8_t IsDoubleByte = 0;
  /// The first character's key (Charset::Key) in three bytes, high to low. In CP932 KeyHigh
  /// is the lead byte of a double-byte character (0 for a single byte) and KeyLow its
  /// trail byte or the single byte; KeyTop is 0.
  std::uint8_t KeyHigh = 0;
  std::uint8_t KeyLow = 0;
  std::uint8_t KeyTop = 0;
  std::uint32_t FindOffset = 0;
  /// 0 when the replacement is empty.
  std::uint32_t ReplaceOffset = 0;
  /// At least 1.
  std::uint32_t FindLength = 0;
  /// Bytes after unescaping; 0 for an empty replacement.
  std::uint32_t ReplaceLength = 0;
  /// Replacements made with this entry since the dictionary was loaded.
  std::uint32_t Count = 0;

  /// Sets IsDoubleByte and the key from the first character of a find text in charset.
  /// In CP932 a lead byte that is the text's only byte is a single-byte character.
  /// REQUIRES: length >= 1.
  void SetKey(const char* find_text, std::uint32_t length,
              const Charset& charset = Charset::Cp932()) {
    const std::size_t n = charset.CharLength(find_text, find_text + length);
    const std::uint32_t key = charset.Key(find_text, n);
    IsDoubleByte = n > 1 ? 1 : 0;
    KeyTop = static_cast<std::uint8_t>(key >> 16);
    KeyHigh = static_cast<std::uint8_t>(key >> 8);
    KeyLow = static_cast<std::uint8_t>(key);
  }

  /// The first character's key: KeyTop * 65536 + KeyHigh * 256 + KeyLow.
  std::uint32_t Key() const {
    return std::uint32_t{KeyTop} << 16 | std::uint32_t{KeyHigh} << 8 | KeyLow;
  }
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

// The key's third byte fills what was padding: the record keeps its size.
static_assert(sizeof(Entry1) == 24);
// The indexes copy records as bytes and the engines view the blocks as arrays of them.
static_assert(std::is_trivially_copyable_v<Entry1>);
static_assert(std::is_trivially_copyable_v<Entry2>);
static_assert(std::is_trivially_copyable_v<CountEntry>);
static_assert(std::is_trivially_copyable_v<Entry3>);
