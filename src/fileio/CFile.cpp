// The base of the file objects. Tested by CFile_test.cpp.
#include "fileio/CFile.h"

#include <cstdlib>
#include <cstring>

#include "platform/Charset.h"
#include "settings/CMsg.h"

// Ends with a newline, so the message that follows it starts on a line of its own.
const char* const CFile::kSharingPrefix = "［排他制御］ 他のプログラムが使用中のため\n";

CFile::CFile(FileSystem& files, const BufferOptions& options, CMsg* msg)
    : files_(files), options_(options), msg_(msg) {}

CFile::~CFile() {
  Close();
  std::free(buffer_);
}

bool CFile::Open(const std::string&) { return true; }

bool CFile::Close() {
  // fd_ is reset even when the close fails, so a descriptor is never closed twice; with no file
  // open, the result is true.
  if (fd_ < 0) return true;
  const bool closed = files_.Close(fd_, nullptr);
  fd_ = FileSystem::kNoFile;
  return closed;
}

bool CFile::CreateBuffer() {
  // Open sets Capacity to 0 when the settings ask for more than 32 bits can hold, so such a size
  // gets no buffer.
  if (Capacity == 0) return false;
  // calloc gives zero bytes, which matches touched_ being reset to 0 below.
  char* block = static_cast<char*>(std::calloc(Capacity, 1));
  if (block == nullptr) return false;
  // The old buffer is freed only after the new one exists, so a refusal keeps the old one.
  std::free(buffer_);
  buffer_ = block;
  allocated_ = Capacity;
  touched_ = 0;
  return true;
}

bool CFile::GrowBuffer(std::uint64_t new_size) {
  if (buffer_ == nullptr || new_size > kMaxCapacity) return false;
  if (new_size <= Capacity) return true;
  // allocated_ can already exceed Capacity after growth in an earlier file; realloc runs only when
  // it does not.
  if (new_size > allocated_) {
    char* block = static_cast<char*>(std::realloc(buffer_, new_size));
    if (block == nullptr) return false;
    buffer_ = block;
    std::memset(buffer_ + allocated_, 0, new_size - allocated_);
    allocated_ = new_size;
  }
  // Bytes past Capacity that an earlier, larger file left behind become new bytes too.
  std::uint64_t stale_end = touched_ < new_size ? touched_ : new_size;
  // Example: an earlier file grew the buffer to 8192 bytes and touched 6000 of them; this file has
  // Capacity 4096 and grows to 8192, so bytes 4096 to 6000 are zeroed.
  if (stale_end > Capacity) std::memset(buffer_ + Capacity, 0, stale_end - Capacity);
  Capacity = static_cast<std::uint32_t>(new_size);
  return true;
}

void CFile::Touch(const char* end) {
  const auto used = static_cast<std::uint64_t>(end - buffer_);
  if (used > touched_) touched_ = used;
}

bool CFile::PrepareBuffer(std::uint64_t requested_bytes) {
  // Stored before the checks, so message 2 shows the size asked for, in whole kilobytes: 5000
  // bytes gives 4.
  requested_kb_ = requested_bytes / 1024;
  if (requested_bytes == 0 || requested_bytes > kMaxCapacity) {
    ReportFileError(FileError::kBufferSize);
    return false;
  }
  if (buffer_ != nullptr) {
    if (allocated_ < Capacity) {
      // Only when the settings grew between files: enlarge the kept buffer.
      std::uint32_t wanted = Capacity;
      // Capacity is lowered to allocated_ for the call, so GrowBuffer reallocates from the real
      // end and zeroes only the new tail.
      Capacity = static_cast<std::uint32_t>(allocated_);
      if (!GrowBuffer(wanted)) {
        ReportFileError(FileError::kNoBuffer);
        return false;
      }
    }
    // Only what earlier files wrote needs zeroing: the rest was never touched, and a large
    // buffer's untouched pages are not made resident.
    std::memset(buffer_, 0, touched_);
    touched_ = 0;
    return true;
  }
  if (!CreateBuffer()) {
    ReportFileError(FileError::kBufferSize);
    return false;
  }
  return true;
}

void CFile::ReportOpenError(FileSystem::Error why) {
  ReportFileError(FileError::kCannotOpen, why == FileSystem::Error::kSharing ? kSharingPrefix : "");
}

std::string CFile::FileErrorText(FileError error, const std::string& file_name,
                                 std::uint64_t buffer_kb, const Charset& names) {
  const std::string name = names.ToUtf8(file_name);
  switch (error) {
    case FileError::kCannotOpen:
      return name + " が開けません";
    case FileError::kBufferSize:
      return std::to_string(buffer_kb) + " のバッファが確保できません";
    case FileError::kNoBuffer:
      return "バッファが確保できません";
    case FileError::kTooLarge:
      return name + " のサイズが大きすぎます";
    case FileError::kCannotRead:
      return name + " が読み込めません";
    case FileError::kCannotWrite:
      return name + " に書き出せません";
    case FileError::kChanged:
      return name + " が処理中に変更されました";
  }
  // Reached only for a value outside the enumerators: the text is empty.
  return std::string();
}

void CFile::ReportFileError(FileError error, const std::string& prefix) {
  if (msg_ == nullptr) return;
  msg_->Report(MsgKind::Error,
               prefix + FileErrorText(error, FileName, requested_kb_, files_.Names()));
}

bool CFile::MayGrow(BufferGrowth::Buffer buffer) {
  // The sum is taken in 64 bits, so a LineCount at the int32 maximum does not overflow.
  return options_.growth != nullptr &&
         options_.growth->MayGrow(buffer, FileName, std::int64_t{LineCount} + 1, Capacity,
                                  options_.buffer_kb);
}
