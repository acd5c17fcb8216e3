// The work block of the mode 1 engine: it holds the line the character walk rewrites, and
// its size bounds how long a line may grow (the growth question). At least one byte of the
// block always stays free.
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
};
