// The line reader: delivers a text file line by line, in place inside its buffer.
//
// Usage: Open, then ReadLine until it returns false (a message was shown or the user
// declined to enlarge the buffer) or AtEnd is set; each other call leaves a line at
// LineStart with LineLength bytes, its line end left out. The line's bytes stay valid until
// the next ReadLine, which may move them. Others may read the file while it is open here;
// nobody may write it.
#pragma once

#include <cstdint>
#include <string>

#include "fileio/CFile.h"
#include "fileio/LineSource.h"
#include "settings/CIni.h"

class CFileIn : public CFile, public LineSource {
 public:
  CFileIn(FileSystem& files, CIni* ini, CMsg* msg) : CFile(files, ini, msg) {}

  /// Opens name for reading with a buffer of InBufKB kilobytes. False (AtEnd then set)
  /// after kCannotOpen, kBufferSize, kNoBuffer or kTooLarge.
  bool Open(const std::string& name) override;
  /// The next line by the line end kind. True with AtEnd set when there is none.
  bool ReadLine(LineEnd kind) override;
  /// One read of up to count bytes into dest. Sets AtEnd when the file has no more bytes,
  /// else DataEnd past the bytes read. Does nothing when AtEnd is already set.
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
  std::uint32_t BufferCapacity() const override { return Capacity; }
  bool BufferGrew() const override { return buffer_grew_; }

 private:
  // Finds the byte that ends a line in [from, DataEnd); null when none. Sets *end_bytes to
  // the bytes of the line end that precede that byte.
  char* FindLineEnd(LineEnd kind, char* from, std::uint32_t* end_bytes) const;
  bool DeliverLastLine(std::uint32_t pending);
  bool ReadNextLine(LineEnd kind);

  bool buffer_grew_ = false;  // the buffer grew while the last line was read
};
