// Tested by Charset_test.cpp.
#include "platform/Charset.h"

const std::vector<const Charset*>& Charset::All() {
  // Built once, holding one object per table row in the table's order.
  static const std::vector<const Charset*> all = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::vector<const Charset*>{&Of<std::tuple_element_t<I, CharsetTable>>()...};
  }
  (std::make_index_sequence<std::tuple_size_v<CharsetTable>>());
  return all;
}

const Charset* Charset::FromSetting(std::string_view value) {
  // A value that is empty or only blanks and tabs names no set.
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return nullptr;
  value = value.substr(first, value.find_last_not_of(" \t") + 1 - first);
  // The names are ASCII: letters fold byte by byte.
  std::string upper(value);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const Charset* charset : All()) {
    if (charset->row_.named_by(upper)) return charset;
  }
  return nullptr;
}

std::size_t Charset::BomLength(std::string_view first_line) const {
  const std::string_view mark = row_.byte_order_mark;
  // The mark counts only when the set has one and the line starts with all of it; a shorter line
  // gives 0.
  return !mark.empty() && first_line.substr(0, mark.size()) == mark ? mark.size() : 0;
}
