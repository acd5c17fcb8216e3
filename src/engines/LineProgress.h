// What an engine shows while it works on a long line, and its abort test. The run's main
// form implements it (the progress window's labels); the engines only call it.
#pragma once

#include <cstdint>

/// How an engine works through a line, as its progress shows it.
enum class LineWork {
  kEntries,      // entry after entry, each quick (mode 1): ShowEntry
  kSlowEntries,  // entry after entry, each of which may take long on a long line (mode 3)
  kPositions,    // position after position (mode 2): ShowPosition
};

class LineProgress {
 public:
  virtual ~LineProgress() = default;

  /// Called at the start of every replaced line. Returns true when the line counts as long
  /// (ShowCount on and line_length > ShowCountBytes): the line number and the counter are
  /// then shown; otherwise the labels are hidden, and true means only that the engine's
  /// tests (ShowEntry) are wanted on this line, which then change nothing on the screen.
  /// By positions the counter is the byte position, else the entry index.
  virtual bool BeginLine(std::uint32_t line_length, std::int32_t line_number,
                         std::uint32_t entry_count, LineWork work) = 0;
  /// Long line, modes 1 and 3: shows the entry index, processes pending messages.
  /// False when the abort was requested.
  virtual bool ShowEntry(std::uint32_t index) = 0;
  /// Long line, mode 2: shows the byte position, processes pending messages.
  /// False when the abort was requested.
  virtual bool ShowPosition(std::uint64_t position) = 0;
  /// Long line, modes 1 and 3, after the line was written: shows the number of entries.
  virtual void EndLine(std::uint32_t entry_count) = 0;
};
