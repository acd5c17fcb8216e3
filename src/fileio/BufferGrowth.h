// The question asked before a buffer grows for a line that outgrew it: the reader's input
// buffer, the writer's output buffer, and the mode 1 engine's work block. The run asks the
// user (app/GrowthQuestion); where nobody is asked, no buffer grows and the line ends the
// pass.
#pragma once

#include <cstdint>
#include <string>

class BufferGrowth {
 public:
  /// The buffer a line outgrew.
  enum class Buffer {
    kInput,   // the line being read
    kOutput,  // the line being written
    kWork,    // the line being replaced (mode 1), named by the output it goes to
  };

  virtual ~BufferGrowth() = default;

  /// Whether the buffer of size bytes may grow by step_kb kilobytes for line number line of
  /// file (a name in the run's character set).
  virtual bool MayGrow(Buffer buffer, const std::string& file, std::int64_t line,
                       std::uint64_t size, std::int32_t step_kb) = 0;
};
