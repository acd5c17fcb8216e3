// Lines to read one after another: what the dictionary loader reads. The line reader
// (CFileIn) is the source of every run; tests use plain strings.
//
// A source delivers one line at a time: ReadLine moves to the next one, whose bytes (line
// end left out) stay valid until the next ReadLine. The messages about a dictionary line
// name the source and the line's number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/LineEnd.h"

class LineSource {
 public:
  virtual ~LineSource() = default;

  /// Moves to the next line, split by the line end kind. False after the source's own
  /// message or a declined question; true with Ended() when there is no further line.
  virtual bool ReadLine(LineEnd kind) = 0;
  /// The last ReadLine found no further line.
  virtual bool Ended() const = 0;
  /// The line just delivered, without its line end.
  virtual std::string_view Line() const = 0;
  /// The line just delivered ended the source without a line end.
  virtual bool LineUnterminated() const = 0;
  /// The number of the line just delivered, counted from 1.
  virtual std::int32_t LineNumber() const = 0;
  /// The source's name in messages (run's character set).
  virtual const std::string& Name() const = 0;
};
