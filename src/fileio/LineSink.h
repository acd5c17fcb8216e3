// Where replaced lines go: the buffered writer (CFileOut) in a run, a string in tests.
//
// A line is written as its bytes, then either its line end or EndLine when it must get
// none. A refused write has shown the sink's own message (or its declined question).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/LineEnd.h"

class LineSink {
 public:
  virtual ~LineSink() = default;

  /// Appends n bytes to the line being written. False after the sink's message or a
  /// declined question.
  virtual bool Write(const char* data, std::size_t n) = 0;
  /// Appends the bytes of the line end kind and completes the line.
  virtual bool WriteLineEnd(LineEnd kind) = 0;
  /// Completes the line without a line end.
  virtual void EndLine() = 0;

  /// The sink's name in messages (run's character set) and the lines completed so far.
  virtual const std::string& Name() const = 0;
  virtual std::int32_t CompletedLines() const = 0;
  /// The size of the writer's buffer, and its enlargement to new_size bytes (false after
  /// the sink's message): a work block that outgrows the buffer takes the buffer along.
  virtual std::uint32_t BufferCapacity() const = 0;
  virtual bool Resize(std::uint64_t new_size) = 0;
};
