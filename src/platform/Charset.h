// The character set of a run: how its texts (settings values, paths, dictionaries, input,
// lists) are walked by characters and converted at the edges. One object per row of the
// charset table (platform/CharsetTable.h): CP932 (Shift-JIS, the default) and UTF-8.
//
// The run's set is a value handed to whatever needs it (the file system, the reporters,
// the windows, the engines). Code that walks text now and then asks the object; a hot loop
// is compiled once per row for the row's traits and picked once, by Visit:
//
//   const Charset& cs = *Charset::FromSetting("utf-8");   // &Charset::Utf8()
//   cs.CharLength(p, end);                                // 1-4 in UTF-8, 1-2 in CP932
//   cs.Visit([&](auto traits) { return Walk<decltype(traits)>(line); });
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/CharsetTable.h"

class Charset {
 public:
  /// The set of a row of the charset table.
  template <class Traits>
  static const Charset& Of();
  static const Charset& Cp932() { return Of<Cp932Traits>(); }
  static const Charset& Utf8() { return Of<Utf8Traits>(); }
  /// Every set, in the table's order (the default first).
  static const std::vector<const Charset*>& All();
  /// The set a settings value names (one of a row's names, in any letter case and with
  /// blanks around it); nullptr for any other value (an empty value is the caller's
  /// default).
  static const Charset* FromSetting(std::string_view value);

  Charset(const Charset&) = delete;
  Charset& operator=(const Charset&) = delete;

  /// "CP932", "UTF-8": the first name CHARSET knows it by.
  const char* Name() const { return row_.name; }

  /// Length of the character that starts at p. REQUIRES: p < end.
  std::size_t CharLength(const char* p, const char* end) const {
    return static_cast<unsigned char>(*p) < 0x80 ? 1 : row_.char_length(p, end);
  }
  /// The key of the character of n bytes at p (as CharLength gave n): a number of its own
  /// for every character of the set.
  std::uint32_t Key(const char* p, std::size_t n) const { return row_.key(p, n); }

  /// To and from UTF-8, for file names and the screen; UTF-8 texts pass unchanged.
  std::string ToUtf8(std::string_view text) const { return row_.to_utf8(text); }
  std::string FromUtf8(std::string_view text) const { return row_.from_utf8(text); }
  /// To and from UTF-16, for the regular-expression engine; lossless both ways.
  std::u16string ToUtf16(std::string_view text) const { return row_.to_utf16(text); }
  std::string FromUtf16(std::u16string_view text) const { return row_.from_utf16(text); }

  /// The length of the byte-order mark at the start of a file's first line (UTF-8:
  /// EF BB BF), 0 when there is none.
  std::size_t BomLength(std::string_view first_line) const;
  /// The set's byte-order mark; empty when it has none.
  std::string_view ByteOrderMark() const { return row_.byte_order_mark; }
  /// Characters above U+FFFF are surrogate pairs in the UTF-16 form (UTF-8).
  bool HasSurrogatePairs() const { return row_.surrogate_pairs; }
  /// In valid text a byte begins a character exactly when it is no continuation byte
  /// (UTF-8): searches may pass over those.
  bool IsSelfSynchronizing() const { return row_.self_synchronizing; }

  /// Calls f with a value of this set's traits type and returns what f returns (the same
  /// type for every row). The one choice of a compiled loop per run.
  template <class F>
  decltype(auto) Visit(F&& f) const {
    return VisitFrom<0>(std::forward<F>(f));
  }

 private:
  struct Row {
    std::size_t index;  // in the table
    const char* name;
    std::string_view byte_order_mark;
    bool surrogate_pairs;
    bool self_synchronizing;
    std::size_t (*char_length)(const char*, const char*);
    std::uint32_t (*key)(const char*, std::size_t);
    std::string (*to_utf8)(std::string_view);
    std::string (*from_utf8)(std::string_view);
    std::u16string (*to_utf16)(std::string_view);
    std::string (*from_utf16)(std::u16string_view);
    bool (*named_by)(std::string_view upper_value);
  };

  explicit Charset(const Row& row) : row_(row) {}

  template <class Traits, std::size_t I>
  static const Charset& Make();

  template <std::size_t I, class F>
  decltype(auto) VisitFrom(F&& f) const {
    using Traits = std::tuple_element_t<I, CharsetTable>;
    if constexpr (I + 1 == std::tuple_size_v<CharsetTable>) {
      return f(Traits{});
    } else {
      if (row_.index == I) return f(Traits{});
      return VisitFrom<I + 1>(std::forward<F>(f));
    }
  }

  const Row row_;
};

template <class Traits, std::size_t I>
const Charset& Charset::Make() {
  static const Charset charset(Row{
      I,
      Traits::kName,
      Traits::kByteOrderMark,
      Traits::kSurrogatePairs,
      Traits::kSelfSynchronizing,
      &Traits::CharLength,
      &Traits::Key,
      &Traits::ToUtf8,
      &Traits::FromUtf8,
      &Traits::ToUtf16,
      &Traits::FromUtf16,
      [](std::string_view upper_value) {
        for (const std::string_view name : Traits::kSettingNames) {
          if (upper_value == name) return true;
        }
        return false;
      },
  });
  return charset;
}

template <class Traits>
const Charset& Charset::Of() {
  // The row's index: the position of Traits in the table.
  constexpr std::size_t kIndex = []<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t index = 0;
    ((std::is_same_v<Traits, std::tuple_element_t<I, CharsetTable>> ? void(index = I) : void()),
     ...);
    return index;
  }
  (std::make_index_sequence<std::tuple_size_v<CharsetTable>>());
  static_assert(std::is_same_v<Traits, std::tuple_element_t<kIndex, CharsetTable>>,
                "not a row of the charset table");
  return Make<Traits, kIndex>();
}
