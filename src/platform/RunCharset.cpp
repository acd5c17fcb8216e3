// Tested by RunCharset_test.cpp and end to end by the UTF-8 runs (tests/e2e/Utf8Edges_test.cpp).
#include "platform/RunCharset.h"

#include <atomic>

namespace runcharset {
namespace {

std::atomic<const Charset*> run_charset{nullptr};

}  // namespace

const Charset& Get() {
  const Charset* charset = run_charset.load(std::memory_order_acquire);
  return charset != nullptr ? *charset : Charset::Cp932();
}

void Set(const Charset& charset) { run_charset.store(&charset, std::memory_order_release); }

std::string ToUtf8(std::string_view text) { return Get().ToUtf8(text); }

std::string FromUtf8(std::string_view text) { return Get().FromUtf8(text); }

}  // namespace runcharset
