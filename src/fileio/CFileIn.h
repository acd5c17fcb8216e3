// The line reader: delivers a text file line by line, in place inside its buffer.
//
// Usage: Open, then ReadLine until it returns false (a message was shown or the user
// declined to enlarge the buffer) or AtEnd is set; each other call leaves a line at
// LineStart with LineLength bytes, its line end left out. The line's bytes stay valid until
// the next ReadLine, which may move them. Others may read the file while it is open here;
// nobody may write it.
//
// The file is read in chunks of kChunkBytes into a read-ahead that refills the line buffer,
// so that reads stay large whatever the line buffer's size; the line buffer (Capacity
// bytes) holds the lines being read and limits their length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fileio/CFile.h"
#include "fileio/LineSource.h"
#include "settings/LineEnd.h"

class CFileIn : public CFile, public LineSource {
 public:
  /// options.buffer_kb is INBUF.
  CFileIn(FileSystem& files, const BufferOptions& options, CMsg* msg)
      : CFile(files, options, msg) {}

  /// Opens name for reading with a buffer of options.buffer_kb kilobytes. False (AtEnd then set)
  /// after kCannotOpen, kBufferSize, kNoBuffer or kTooLarge.
  bool Open(const std::string& name) override;
  /// Open, holding the file exclusively while it is open: nobody else may read or write
  /// it (a file in use gives message 1 with the sharing prefix). Only a regular file opens.
  bool OpenExclusive(const std::string& name);
  /// The next line by the line end kind. True with AtEnd set when there is none.
  bool ReadLine(LineEnd kind) override;
  /// Up to count bytes into dest: what the read-ahead holds, after one read of the file
  /// when it is empty. Sets AtEnd when the file has no more bytes, else DataEnd past the
  /// bytes delivered. Does nothing when AtEnd is already set. False (no message) when the
  /// read fails.
  bool ReadChunk(char* dest, std::uint32_t count);

  /// Where the search for the next line begins; null after Open and after the last,
  /// unterminated line.
  char* NextLine = nullptr;
  std::uint64_t FileSize = 0;
  /// The line just delivered ended the file without a line end; stays set until Open.
  bool LastLineUnterminated = false;

  // LineSource.
  bool Ended() const override { return AtEnd; }
  std::string_view Line() const override { return {LineStart, LineLength}; }
  bool LineUnterminated() const override { return LastLineUnterminated; }
  std::int32_t LineNumber() const override { return LineCount; }
  const std::string& Name() const override { return FileName; }

  /// Whether the buffer grew while the line just delivered was read (a line longer than
  /// the buffer, after the growth question): buffers that must hold a line keep pace.
  bool BufferGrew() const { return buffer_grew_; }

 private:
  // Finds the byte that ends a line in [from, DataEnd); null when none. Sets *end_bytes to
  // the bytes of the line end that precede that byte.
  char* FindLineEnd(LineEnd kind, char* from, std::uint32_t* end_bytes) const;
  bool DeliverLastLine(std::uint32_t pending);
  bool ReadNextLine(LineEnd kind);

  bool buffer_grew_ = false;  // the buffer grew while the last line was read
  bool exclusive_ = false;    // Open holds the file (OpenExclusive)
  // The read-ahead: kChunkBytes, or null when memory was refused (the file is then read
  // straight into the line buffer). Its unread bytes start at ahead_pos_.
  std::unique_ptr<char[]> ahead_;
  std::size_t ahead_pos_ = 0;
  std::size_t ahead_size_ = 0;
};
