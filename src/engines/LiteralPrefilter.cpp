// Tested through the mode 3 engine (CMem3_test.cpp: random patterns and lines in both
// character sets against every pattern run on every line).
#include "engines/LiteralPrefilter.h"

#include "platform/Charset.h"

namespace {

bool Reserved(char16_t c) { return c >= cp932::kReservedBase && c <= cp932::kReservedBase + 0xFF; }

}  // namespace

void LiteralPrefilter::Build(const std::vector<std::u16string>& literals, const Charset& charset) {
  const auto n = static_cast<std::uint32_t>(literals.size());
  filtered_.assign(n, false);
  literals_.assign(n, std::u16string());
  entry_of_.clear();
  std::vector<std::string> bytes;
  every_entry_filtered_ = true;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::u16string& literal = literals[i];
    bool usable = !literal.empty();
    for (const char16_t c : literal) usable = usable && !Reserved(c);
    std::string byte_form;
    if (usable) {
      byte_form = charset.FromUtf16(literal);
      usable = charset.ToUtf16(byte_form) == literal;
    }
    if (!usable) {
      every_entry_filtered_ = false;
      continue;
    }
    filtered_[i] = true;
    literals_[i] = literal;
    entry_of_.push_back(i);
    bytes.push_back(std::move(byte_form));
  }
  // A UTF-8 byte form is whole characters, so it never begins with a continuation byte:
  // the scan may pass over those.
  automaton_.Build(std::vector<std::string_view>(bytes.begin(), bytes.end()),
                   charset.IsSelfSynchronizing() ? OverlapAutomaton::Starts::kUtf8
                                                 : OverlapAutomaton::Starts::kAnyByte);
  found_.assign((std::size_t{n} + 63) / 64, 0);
  found_list_.clear();
  found_list_.reserve(n);  // scanning a line allocates nothing
}

void LiteralPrefilter::ScanLine(std::string_view line) {
  for (const std::uint32_t i : found_list_) found_[i >> 6] = 0;
  found_list_.clear();
  automaton_.Scan(line.data(), line.size(), [this](std::uint32_t text, std::size_t) {
    const std::uint32_t i = entry_of_[text];
    std::uint64_t& word = found_[i >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    if ((word & bit) == 0) {
      word |= bit;
      found_list_.push_back(i);
    }
  });
}
