// Tested by CMBase_test.cpp.
//
// One calloc'd block per object stands in for a private heap holding one block: growth is a
// realloc followed by zero-filling the added bytes, destruction frees the block. A block of
// size 0 still owns one byte, so that Block is never null for an object that has a block.
#include "memory/CMBase.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr std::uint64_t kMaxSize = UINT32_MAX;

std::size_t AllocationSize(std::uint32_t size) { return size == 0 ? 1 : size; }

}  // namespace

CMBase::CMBase(std::uint64_t size)
    : GrowthStep(size <= kMaxSize ? static_cast<std::uint32_t>(size) : 0),
      size_fits_(size <= kMaxSize) {}

CMBase::~CMBase() {
  std::free(Block);
  Block = nullptr;
  BlockSize = 0;
  Used = 0;
}

void CMBase::AllocateFirstBlock() {
  if (!size_fits_) return;
  void* p = std::calloc(AllocationSize(GrowthStep), 1);
  if (p == nullptr) return;
  Block = static_cast<char*>(p);
  BlockSize = GrowthStep;
  Used = 0;
}

std::optional<std::uint32_t> CMBase::GrownBlockSize(std::uint32_t block_size, std::uint32_t used,
                                                    std::uint64_t n, std::uint32_t growth_step) {
  const std::uint64_t need = std::uint64_t{used} + n;
  if (need > kMaxSize) return std::nullopt;
  const std::uint64_t half = growth_step / 2;
  std::uint64_t size = need <= block_size         ? block_size
                       : need - block_size < half ? std::uint64_t{block_size} + half
                                                  : need + half;
  if (size > kMaxSize) size = kMaxSize;  // still >= need
  return static_cast<std::uint32_t>(size);
}

bool CMBase::Grow(std::uint64_t n) {
  const auto size = GrownBlockSize(BlockSize, Used, n, GrowthStep);
  return size && Resize(*size);
}

bool CMBase::Reallocate(std::uint64_t size) {
  if (size > kMaxSize || size < Used) return false;
  return Resize(static_cast<std::uint32_t>(size));
}

bool CMBase::Resize(std::uint32_t size) {
  if (Block == nullptr) return false;
  void* p = std::realloc(Block, AllocationSize(size));
  if (p == nullptr) return false;
  Block = static_cast<char*>(p);
  if (size > BlockSize) std::memset(Block + BlockSize, 0, size - BlockSize);
  BlockSize = size;
  return true;
}

bool CMBase::Contains(const void* p) const {
  if (Block == nullptr) return false;
  const std::less_equal<const void*> le;
  const std::less<const void*> lt;
  return le(Block, p) && lt(p, Block + BlockSize);
}
