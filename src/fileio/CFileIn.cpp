// The line reader. Tested by CFileIn_test.cpp.
//
// What ends a line, by kind (every kind but LF, CR and CRCRLF behaves as CRLF):
//   LF      every LF; a CR before it stays in the line.
//   CR      every CR; a LF after it starts the next line.
//   CRLF    a LF right after a CR; the line loses that one CR. A lone CR or LF is text.
//   CRCRLF  a LF right after one or more CRs; the line loses two CRs when at least two
//           precede the LF, else one.
// Whether CRs precede a LF is a state that starts clear at the line's first byte and
// carries across refills. Every byte the scan of one line has passed stays in the buffer
// in front of the scan position (a refill moves only the unfinished line, whole), so the
// state is read from the bytes before the LF, never from before the line's start. That lets
// the scan jump from LF to LF with memchr, looking at each byte once.
#include "fileio/CFileIn.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CFileIn::OpenExclusive(const std::string& name) {
  exclusive_ = true;
  const bool opened = Open(name);
  exclusive_ = false;
  return opened;
}

bool CFileIn::Open(const std::string& name) {
  FileName = name;
  std::uint64_t wanted = KbToBytes(options_.buffer_kb);
  Capacity = wanted <= kMaxCapacity ? static_cast<std::uint32_t>(wanted) : 0;
  Close();

  FileSystem::Error why = FileSystem::Error::kNone;
  fd_ = exclusive_ ? files_.OpenHeld(name, &why) : files_.OpenShared(name, &why);
  if (fd_ < 0) {
    ReportOpenError(why);
    AtEnd = true;
    return false;
  }
  ahead_pos_ = 0;
  ahead_size_ = 0;
  if (!PrepareBuffer(wanted)) {
    AtEnd = true;
    return false;
  }
  if (ahead_ == nullptr) ahead_.reset(new (std::nothrow) char[kChunkBytes]);
  std::int64_t size = files_.Size(fd_);
  if (size < 0) {
    ReportFileError(FileError::kTooLarge);
    FileSize = 0;
    AtEnd = true;
    return false;
  }
  FileSize = static_cast<std::uint64_t>(size);
  DataEnd = buffer_;
  LineStart = buffer_;
  LineLength = 0;
  NextLine = nullptr;
  AtEnd = false;
  LastLineUnterminated = false;
  LineCount = 0;
  return true;
}

bool CFileIn::ReadChunk(char* dest, std::uint32_t count) {
  if (AtEnd) return true;
  if (ahead_size_ == 0) {
    // A request of a chunk or more goes straight to the line buffer.
    const bool direct = ahead_ == nullptr || count >= kChunkBytes;
    char* into = direct ? dest : ahead_.get();
    std::size_t got = 0;
    if (!files_.Read(fd_, into, direct ? count : kChunkBytes, &got, nullptr)) {
      // A failed read may have filled part of what it was given.
      if (direct) Touch(dest + count);
      AtEnd = false;
      DataEnd = dest;
      return false;
    }
    AtEnd = got == 0;
    if (direct || AtEnd) {
      DataEnd = dest + got;
      Touch(DataEnd);
      return true;
    }
    ahead_pos_ = 0;
    ahead_size_ = got;
  }
  const std::size_t n = std::min<std::size_t>(count, ahead_size_);
  std::memcpy(dest, ahead_.get() + ahead_pos_, n);
  ahead_pos_ += n;
  ahead_size_ -= n;
  AtEnd = false;
  DataEnd = dest + n;
  Touch(DataEnd);
  return true;
}

char* CFileIn::FindLineEnd(LineEnd kind, char* from, std::uint32_t* end_bytes) const {
  const std::size_t left = static_cast<std::size_t>(DataEnd - from);
  *end_bytes = 0;
  if (kind == LF) return static_cast<char*>(std::memchr(from, '\n', left));
  if (kind == CR) return static_cast<char*>(std::memchr(from, '\r', left));
  for (char* p = from; p < DataEnd;) {
    char* lf = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(DataEnd - p)));
    if (lf == nullptr) return nullptr;
    if (lf > NextLine && lf[-1] == '\r') {
      *end_bytes = (kind == CRCRLF && lf - 1 > NextLine && lf[-2] == '\r') ? 2 : 1;
      return lf;
    }
    p = lf + 1;
  }
  return nullptr;
}

bool CFileIn::DeliverLastLine(std::uint32_t pending) {
  LastLineUnterminated = true;
  AtEnd = false;
  LineStart = NextLine;
  LineLength = pending;
  ++LineCount;
  NextLine = nullptr;
  return true;
}

bool CFileIn::ReadLine(LineEnd kind) {
  const std::uint32_t capacity_before = Capacity;
  const bool ok = ReadNextLine(kind);
  buffer_grew_ = Capacity > capacity_before;
  return ok;
}

bool CFileIn::ReadNextLine(LineEnd kind) {
  if (fd_ < 0 || buffer_ == nullptr) {
    ReportFileError(FileError::kCannotRead);
    return false;
  }
  if (AtEnd) return true;  // nothing further; the data in the buffer is spent
  if (NextLine == nullptr) {
    NextLine = buffer_;
    if (!ReadChunk(buffer_, Capacity)) {
      ReportFileError(FileError::kCannotRead);
      return false;
    }
    if (AtEnd) return true;
  }

  char* p = NextLine;
  for (;;) {
    std::uint32_t end_bytes = 0;
    char* end = FindLineEnd(kind, p, &end_bytes);
    if (end != nullptr) {
      LineStart = NextLine;
      LineLength = static_cast<std::uint32_t>(end - NextLine) - end_bytes;
      NextLine = end + 1;
      ++LineCount;
      return true;
    }

    // The buffer is used up: keep the unfinished line and read more behind it.
    std::uint32_t pending = static_cast<std::uint32_t>(DataEnd - NextLine);
    if (pending >= Capacity) {
      if (!MayGrow(BufferGrowth::Buffer::kInput)) return false;
      std::uint64_t step = KbToBytes(options_.buffer_kb);
      if (step == 0 || !GrowBuffer(step + Capacity)) {
        ReportFileError(FileError::kNoBuffer);
        return false;
      }
      DataEnd = buffer_ + pending;
      NextLine = buffer_;
    }
    if (pending > 0 && NextLine != buffer_) std::memmove(buffer_, NextLine, pending);
    NextLine = buffer_;
    p = buffer_ + pending;
    if (!ReadChunk(p, Capacity - pending)) {
      ReportFileError(FileError::kCannotRead);
      return false;
    }
    if (AtEnd) {
      if (pending == 0) return true;
      return DeliverLastLine(pending);
    }
  }
}
