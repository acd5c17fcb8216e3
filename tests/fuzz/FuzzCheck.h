// What the fuzz targets share: a check that stops the fuzzer with a message (libFuzzer
// saves the input that broke it), and the split of one input into several texts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

/// Stops the run when cond is false: libFuzzer reports the abort and keeps the input.
#define FUZZ_CHECK(cond, what)                                                                 \
  do {                                                                                         \
    if (!(cond)) {                                                                             \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, #cond, \
                   std::string(what).c_str());                                                 \
      std::abort();                                                                            \
    }                                                                                          \
  } while (false)

namespace fuzz {

/// The parts of an input separated by the line "=====" (its line end included): a seed is
/// written as readable files one after another. Missing parts are empty.
inline std::vector<std::string> SplitParts(std::string_view data, std::size_t count) {
  static constexpr std::string_view kSeparator = "\n=====\n";
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = data.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(data.substr(0, at));
    data.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(data);
  parts.resize(count);
  return parts;
}

/// The choices at the front of an input: one byte each, taken in order (0 past the end),
/// so that a seed starts with a few readable characters that pick its settings.
class Choices {
 public:
  /// Takes the first count bytes of *data off it.
  Choices(std::string_view* data, std::size_t count) : bytes_(data->substr(0, count)) {
    data->remove_prefix(bytes_.size());
  }
  /// A number in [0, count).
  int Pick(int count) {
    const unsigned char byte =
        next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_]) : 0;
    ++next_;
    return byte % count;
  }
  bool Flag() { return Pick(2) != 0; }
  template <class T, std::size_t N>
  T PickOf(const T (&values)[N]) {
    return values[Pick(static_cast<int>(N))];
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

/// Bytes as printable text for a failed check: ASCII as is, other bytes as <XX>.
inline std::string Visible(std::string_view bytes, std::size_t limit = 200) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7f) {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      text += hex;
    }
  }
  if (bytes.size() > limit) text += "...";
  return text;
}

}  // namespace fuzz
