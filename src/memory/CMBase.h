// The base of the growable memory blocks: one zero-filled block per object, its size, its
// fill level and the rule by which appends grow it.
//
// A block moves when it grows, so nothing outside the object may keep an address into it
// across an append; keep byte offsets from Block instead.
//
// Sizes are 32-bit. Every size computation is done in 64 bits first: an operation whose
// result would not fit in 32 bits fails (false or null) and leaves the object unchanged,
// so a block never wraps around 4 GiB.
#pragma once

#include <cstdint>
#include <optional>

class CMBase {
 public:
  virtual ~CMBase();
  CMBase(const CMBase&) = delete;
  CMBase& operator=(const CMBase&) = delete;

  /// Re-allocates the block to exactly `size` bytes, keeping the content and zero-filling
  /// added bytes; the block may move. False, with nothing changed, when the object has no
  /// block, the allocation fails, `size` does not fit in 32 bits or `size` < Used.
  bool Reallocate(std::uint64_t size);

  /// Block size after the growth rule for an append of `n` bytes that does not fit
  /// (Used + n > BlockSize): with half = growth_step / 2, BlockSize + half when the block
  /// lacks less than half, else Used + n + half. Capped at 4 GiB - 1; nothing when
  /// Used + n itself does not fit in 32 bits.
  static std::optional<std::uint32_t> GrownBlockSize(std::uint32_t block_size, std::uint32_t used,
                                                     std::uint64_t n, std::uint32_t growth_step);

  /// Size of the first block; half of it is the growth increment. Set at construction
  /// (0 when the size given did not fit in 32 bits); only CBag raises it later.
  std::uint32_t GrowthStep;
  /// Start of the block; null when the object has no block. Read-only outside the family.
  char* Block = nullptr;
  /// Size of the block in bytes (exactly the size last asked for). Read-only outside.
  std::uint32_t BlockSize = 0;
  /// Bytes in use from Block. Read-only outside the family.
  std::uint32_t Used = 0;

 protected:
  /// Takes the first block size; allocates nothing (the derived constructor calls
  /// AllocateFirstBlock as its last step).
  explicit CMBase(std::uint64_t size);

  /// Allocates GrowthStep zero bytes. On failure, or when the size given at construction
  /// did not fit in 32 bits, the object stays without a block and every later append or
  /// re-allocation fails. Nothing is reported.
  void AllocateFirstBlock();

  /// Makes room for `n` more bytes after Used by the growth rule when they do not fit.
  /// False, block unchanged, when growth is impossible.
  bool Reserve(std::uint64_t n) {
    if (std::uint64_t{Used} + n <= BlockSize) return true;
    return Grow(n);
  }

  /// True when p points at one of the BlockSize bytes of the block.
  bool Contains(const void* p) const;

 private:
  bool Grow(std::uint64_t n);
  bool Resize(std::uint32_t size);

  bool size_fits_;
};
