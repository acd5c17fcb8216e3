// The buffered writer. Tested by CFileOut_test.cpp.
#include "fileio/CFileOut.h"

#include <cstring>
#include <new>

bool CFileOut::Open(const std::string& name) { return OpenFile(name, false); }

bool CFileOut::OpenNew(const std::string& name) { return OpenFile(name, true); }

bool CFileOut::OpenFile(const std::string& name, bool create_new) {
  FileName = name;
  std::uint64_t wanted = KbToBytes(options_.buffer_kb);
  Capacity = wanted <= kMaxCapacity ? static_cast<std::uint32_t>(wanted) : 0;
  if (IsOpen()) FlushAndClose();
  behind_size_ = 0;  // lines a file closed without a flush kept never reach this one

  FileSystem::Error why = FileSystem::Error::kNone;
  fd_ = files_.CreateExclusive(name, create_new, &why);
  if (fd_ < 0) {
    ReportOpenError(why);
    return false;
  }
  if (!PrepareBuffer(wanted)) return false;
  if (behind_ == nullptr) behind_.reset(new (std::nothrow) char[kChunkBytes]);
  DataEnd = buffer_ + Capacity;
  WritePos = buffer_;
  LineMark = nullptr;
  LineCount = 0;
  return true;
}

bool CFileOut::Write(const char* data, std::size_t n) {
  if (n == 0) return true;
  if (buffer_ == nullptr) {
    ReportFileError(FileError::kCannotWrite);
    return false;
  }
  // The data must stay strictly below the buffer's end.
  auto fits = [&] { return static_cast<std::uint64_t>(WritePos - buffer_) + n < Capacity; };
  if (!fits()) {
    if (!CollectLines()) return false;
    while (!fits()) {
      if (!MayGrow(BufferGrowth::Buffer::kOutput)) return false;
      std::uint64_t step = KbToBytes(options_.buffer_kb);
      if (step == 0) {
        ReportFileError(FileError::kNoBuffer);
        return false;
      }
      if (!Resize(step + Capacity)) return false;
    }
  }
  std::memcpy(WritePos, data, n);
  WritePos += n;
  Touch(WritePos);
  return true;
}

bool CFileOut::WriteLineEnd(LineEnd kind) {
  bool ok;
  switch (kind) {
    case LF:
      ok = Write("\n", 1);
      break;
    case CR:
      ok = Write("\r", 1);
      break;
    default:  // CRLF, and CRCRLF too: one CR
      ok = Write("\r\n", 2);
      break;
  }
  if (!ok) return false;
  EndLine();
  return true;
}

void CFileOut::EndLine() {
  LineMark = WritePos;
  ++LineCount;
}

bool CFileOut::Resize(std::uint64_t new_size) {
  const std::ptrdiff_t write_offset = WritePos - buffer_;
  const std::ptrdiff_t mark_offset = LineMark == nullptr ? -1 : LineMark - buffer_;
  if (!GrowBuffer(new_size)) {
    ReportFileError(FileError::kNoBuffer);
    return false;
  }
  DataEnd = buffer_ + Capacity;
  WritePos = buffer_ + write_offset;
  LineMark = mark_offset < 0 ? nullptr : buffer_ + mark_offset;
  return true;
}

bool CFileOut::WriteToFile(const char* data, std::size_t n) {
  if (files_.Write(fd_, data, n, nullptr)) return true;
  ReportFileError(FileError::kCannotWrite);
  return false;
}

bool CFileOut::WriteBehind() {
  if (behind_size_ == 0) return true;
  if (!WriteToFile(behind_.get(), behind_size_)) return false;
  behind_size_ = 0;
  return true;
}

bool CFileOut::CollectLines() {
  if (LineMark == nullptr) return true;
  const std::size_t complete = static_cast<std::size_t>(LineMark - buffer_);
  if (complete > 0) {
    const bool copy = behind_ != nullptr && complete < kChunkBytes;
    if ((!copy || behind_size_ + complete > kChunkBytes) && !WriteBehind()) return false;
    if (copy) {
      std::memcpy(behind_.get() + behind_size_, buffer_, complete);
      behind_size_ += complete;
    } else if (!WriteToFile(buffer_, complete)) {
      return false;
    }
  }
  const std::size_t unfinished = static_cast<std::size_t>(WritePos - LineMark);
  if (unfinished > 0) std::memmove(buffer_, LineMark, unfinished);
  std::memset(buffer_ + unfinished, 0, static_cast<std::size_t>(WritePos - buffer_) - unfinished);
  WritePos = buffer_ + unfinished;
  LineMark = nullptr;
  return true;
}

bool CFileOut::Flush() {
  if (!HasCompletedLines()) return false;
  return CollectLines() && WriteBehind();
}

bool CFileOut::FlushAndClose() {
  if (!IsOpen()) return true;
  const bool ok = !HasCompletedLines() || Flush();
  // A failing close may be the first news of a write that never reached the disk (network
  // file systems report deferred write errors there): the output is then incomplete.
  const bool closed = Close();
  if (!closed && ok) ReportFileError(FileError::kCannotWrite);
  // What is left is an unfinished line or output the file refused; neither may reach the
  // next file, nor a later close of no file at all.
  if (WritePos > buffer_) std::memset(buffer_, 0, static_cast<std::size_t>(WritePos - buffer_));
  WritePos = buffer_;
  LineMark = nullptr;
  behind_size_ = 0;
  return ok && closed;
}

bool CFileOut::Sync() {
  if (HasCompletedLines() && !Flush()) return false;
  if (!files_.Sync(fd_, nullptr)) {
    ReportFileError(FileError::kCannotWrite);
    return false;
  }
  return true;
}
