// Tested by DenseKeys_test.cpp and through the mode 1 engine.
#include "engines/DenseKeys.h"

void DenseKeys::Reset(std::uint32_t key_count) {
  // Every page starts at 0, the shared empty page slots_[0, 256). The count rounds up: key_count
  // 300 gives 2 pages.
  pages_.assign((std::size_t{key_count} + 255) / 256, 0);
  slots_.assign(256, 0);
  size_ = 0;
}

void DenseKeys::Add(std::uint32_t key) {
  std::uint32_t& page = pages_[key >> 8];
  // Page 0 means none yet; the page's first key claims the next 256 slots.
  if (page == 0) {
    page = static_cast<std::uint32_t>(slots_.size());
    slots_.resize(slots_.size() + 256, 0);
  }
  std::uint32_t& slot = slots_[page + (key & 0xFF)];
  if (slot == 0) slot = ++size_;
}
