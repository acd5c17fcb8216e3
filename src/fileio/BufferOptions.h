// What a file object (CFile, CFileIn, CFileOut) reads of the run's settings.
#pragma once

#include <cstdint>

class BufferGrowth;

struct BufferOptions {
  /// The buffer's first size and its growth step, in kilobytes: INBUF for the reader,
  /// OUTBUF for the writer. A size that is not positive gets no buffer (kBufferSize).
  std::int32_t buffer_kb = 4;
  /// Asked before the buffer grows for a line that does not fit; null: it never grows.
  /// Not owned.
  BufferGrowth* growth = nullptr;
};
