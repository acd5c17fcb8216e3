// Tested by Charset_test.cpp.
#include "platform/Charset.h"

#include "platform/Path.h"

const Charset& Charset::Cp932() {
  static const Charset charset(Id::kCp932);
  return charset;
}

const Charset& Charset::Utf8() {
  static const Charset charset(Id::kUtf8);
  return charset;
}

const Charset* Charset::FromSetting(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return nullptr;
  value = value.substr(first, value.find_last_not_of(" \t") + 1 - first);
  const std::string name = path::UpperAscii(std::string(value));
  if (name == "CP932" || name == "SJIS" || name == "SHIFT_JIS") return &Cp932();
  if (name == "UTF-8" || name == "UTF8") return &Utf8();
  return nullptr;
}

const char* Charset::Name() const { return id_ == Id::kUtf8 ? "UTF-8" : "CP932"; }

std::string Charset::ToUtf8(std::string_view text) const {
  return id_ == Id::kUtf8 ? std::string(text) : cp932::ToUtf8(text);
}

std::string Charset::FromUtf8(std::string_view text) const {
  return id_ == Id::kUtf8 ? std::string(text) : cp932::FromUtf8(text);
}

std::u16string Charset::ToUtf16(std::string_view text) const {
  return id_ == Id::kUtf8 ? utf8::ToUtf16(text) : cp932::ToUtf16(text);
}

std::string Charset::FromUtf16(std::u16string_view text) const {
  return id_ == Id::kUtf8 ? utf8::FromUtf16(text) : cp932::FromUtf16(text);
}

std::size_t Charset::BomLength(std::string_view first_line) const {
  return id_ == Id::kUtf8 && first_line.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}
