// The buffered writer: collects output in its buffer and writes whole lines only.
//
// Usage: Open, then per line Write its bytes and WriteLineEnd (or EndLine for a line that
// must get no line end), and FlushAndClose at the end. Only bytes before the end of the
// last completed line ever reach the file; an unfinished line stays in the buffer and is
// dropped at close. Nobody else may open the file while it is open here.
//
// The line buffer (Capacity bytes) holds the line being written and limits its length.
// When it is full, its completed lines move to a write-behind of kChunkBytes, which goes to
// the file when it is full, so that the file gets few large writes whatever the line
// buffer's size; Flush, Sync and FlushAndClose write out everything completed. A refused
// write keeps its bytes where they were and shows kCannotWrite.
//
// Invariants: buffer start <= WritePos < DataEnd = buffer start + Capacity; LineMark, when
// set, lies between the buffer start and WritePos; the bytes from WritePos on are zero; the
// write-behind holds only completed lines, all older than the line buffer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fileio/CFile.h"
#include "fileio/LineSink.h"
#include "settings/LineEnd.h"

class CFileOut : public CFile, public LineSink {
 public:
  /// options.buffer_kb is OUTBUF.
  CFileOut(FileSystem& files, const BufferOptions& options, CMsg* msg)
      : CFile(files, options, msg) {}

  /// Creates name, replacing a file of that name, with a buffer of options.buffer_kb
  /// kilobytes. An
  /// open file is flushed and closed first. False after kCannotOpen, kBufferSize or
  /// kNoBuffer.
  bool Open(const std::string& name) override;
  /// As Open, but the file must not exist yet: an existing file of that name (even one
  /// that appeared a moment ago) is left alone and kCannotOpen is shown.
  bool OpenNew(const std::string& name);

  /// Appends n bytes. When they do not fit, the completed lines are written first; if they
  /// still do not fit, asks to enlarge the buffer (No gives false, no message).
  bool Write(const char* data, std::size_t n) override;
  /// Appends the bytes of the line end (CR LF for CRCRLF) and completes the line.
  bool WriteLineEnd(LineEnd kind) override;
  /// Completes the line without a line end.
  void EndLine() override;
  /// Enlarges the buffer to new_size bytes keeping the buffered output. False after
  /// kNoBuffer.
  bool Resize(std::uint64_t new_size) override;
  /// Writes the completed lines, those in the write-behind first. False, without a
  /// message, when there are none; false after kCannotWrite when the file refuses them
  /// (the buffers keep them).
  bool Flush();
  /// Writes the completed lines and closes the file; an unfinished line is dropped. True
  /// when the completed lines reached the file and the close succeeded. False after
  /// kCannotWrite: from the flush, or from a failing close, which can be the first news
  /// of a write that never reached the disk (network file systems report deferred write
  /// errors there).
  bool FlushAndClose();
  /// Writes the completed lines and makes the file's data durable on the disk. False
  /// after kCannotWrite.
  bool Sync();

  // LineSink.
  const std::string& Name() const override { return FileName; }
  std::int32_t CompletedLines() const override { return LineCount; }
  std::uint32_t BufferCapacity() const override { return Capacity; }

  char* WritePos = nullptr;
  /// End of the last completed line in the buffer; null when none since the last flush.
  char* LineMark = nullptr;

 private:
  bool OpenFile(const std::string& name, bool create_new);
  // Completed lines in either buffer.
  bool HasCompletedLines() const { return LineMark != nullptr || behind_size_ > 0; }
  // Moves the completed lines of the line buffer behind the write-behind's, writing the
  // write-behind out first when they do not fit, and the lines directly when they fill a
  // chunk by themselves. False after kCannotWrite, with nothing moved.
  bool CollectLines();
  // Writes the write-behind out. False after kCannotWrite, with its bytes kept.
  bool WriteBehind();
  // One write to the file. False after kCannotWrite.
  bool WriteToFile(const char* data, std::size_t n);

  // The write-behind: kChunkBytes, or null when memory was refused (lines are then written
  // straight from the line buffer).
  std::unique_ptr<char[]> behind_;
  std::size_t behind_size_ = 0;
};
