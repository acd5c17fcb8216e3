// The work block of the mode 1 engine: it holds one line while the dictionary entries are
// rewritten in it, in place. At least one byte of the block always stays free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory/CMBase.h"

class CWork : public CMBase {
 public:
  /// First block of `size` bytes (see CMBase for sizes that do not fit in 32 bits).
  explicit CWork(std::uint64_t size);
  ~CWork() override;

  /// The content becomes `length` bytes from `bytes` (none needed when `length` is 0).
  /// False, content unchanged, when `length` is not smaller than BlockSize, or when
  /// `bytes` is null with a `length` above 0.
  bool Assign(const char* bytes, std::size_t length) {
    if (length >= BlockSize || (bytes == nullptr && length > 0)) return false;
    if (length > 0) std::memmove(Block, bytes, length);
    Used = static_cast<std::uint32_t>(length);
    return true;
  }

  /// Replaces the `old_length` bytes at offset `position` by `new_length` bytes from `bytes`
  /// (when `bytes` is null the new span keeps whatever bytes lie there); the tail of the
  /// line moves. False, content unchanged, when the result would not stay below BlockSize
  /// or the old span does not lie within the Used bytes.
  /// REQUIRES: `bytes` does not point into this block.
  bool Splice(std::uint32_t position, std::uint32_t old_length, const char* bytes,
              std::uint32_t new_length) {
    if (position > Used || old_length > Used - position) return false;
    const std::uint64_t new_used = std::uint64_t{Used} - old_length + new_length;
    if (new_used >= BlockSize) return false;
    const std::uint32_t tail = position + old_length;
    if (old_length != new_length) {
      std::memmove(Block + position + new_length, Block + tail, Used - tail);
    }
    if (bytes != nullptr && new_length > 0) std::memcpy(Block + position, bytes, new_length);
    Used = static_cast<std::uint32_t>(new_used);
    return true;
  }
};
