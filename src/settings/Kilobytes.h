// Sizes in the settings (INBUF, OUTBUF, SHOWCOUNT) are kilobytes of 1024 bytes.
#pragma once

#include <cstdint>

/// kb kilobytes in bytes; 0 for a size that is not positive.
inline std::uint64_t KbToBytes(std::int32_t kb) {
  return kb > 0 ? static_cast<std::uint64_t>(kb) * 1024 : 0;
}
