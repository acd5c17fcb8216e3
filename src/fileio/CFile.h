// The base of the file objects: one open file and one growable byte buffer.
//
// A file object is made once per run and opened once per file; its buffer is created by
// the first Open that gets that far and is reused, with any growth, by every later Open
// until the object is destroyed. New buffer bytes are always zero. Operations that fail
// have shown their one message through the reporter and return false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fileio/BufferGrowth.h"
#include "fileio/BufferOptions.h"
#include "platform/FileSystem.h"
#include "settings/Kilobytes.h"

class CMsg;

/// The file objects' messages. The numbers are the system's message codes.
enum class FileError {
  kCannotOpen = 1,   // "<file> が開けません"
  kBufferSize = 2,   // "<size> のバッファが確保できません"
  kNoBuffer = 3,     // "バッファが確保できません"
  kTooLarge = 4,     // "<file> のサイズが大きすぎます"
  kCannotRead = 5,   // "<file> が読み込めません"
  kCannotWrite = 7,  // "<file> に書き出せません"
  kChanged = 8,      // "<file> が処理中に変更されました"
};

class CFile {
 public:
  /// Neither files nor msg is owned; both must outlive this one, as must the growth question
  /// of options. msg may be null (no messages). Every file is opened, read and written
  /// through files.
  CFile(FileSystem& files, const BufferOptions& options, CMsg* msg);
  /// Closes the file (without writing pending output) and frees the buffer.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  /// Opens name (a name of the file system's) and prepares the buffer. The base does nothing and
  /// returns true.
  virtual bool Open(const std::string& name);
  /// Closes the file if one is open. Pending output is not written. False when the file
  /// system reports a failed close (for a writer: data that may not have reached the file).
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }

  /// Makes a zero-filled buffer of Capacity bytes. False when memory is refused.
  bool CreateBuffer();
  /// Enlarges the buffer to new_size bytes keeping its contents; the buffer may move, so
  /// pointers into it must be recomputed. Capacity becomes new_size. A new_size not above
  /// Capacity changes nothing. False (no message) when memory is refused or new_size does
  /// not fit the 32-bit Capacity.
  bool GrowBuffer(std::uint64_t new_size);

  /// Shows the message with prefix in front, as an error box.
  void ReportFileError(FileError error, const std::string& prefix = std::string());
  /// The text of a message (UTF-8), for the file name (of names) and buffer size given.
  static std::string FileErrorText(FileError error, const std::string& file_name,
                                   std::uint64_t buffer_kb, const Charset& names);

  /// Start of the buffer (null until created) and the bytes it really holds, which may
  /// exceed Capacity after growth in an earlier file.
  const char* BufferStart() const { return buffer_; }
  std::uint64_t BufferSize() const { return allocated_; }

  /// The largest buffer: sizes are held in 32 bits.
  static constexpr std::uint64_t kMaxCapacity = 0xFFFFFFFFu;
  /// The size of one read or write of the file. Files move in chunks this large, apart
  /// from the line buffer, whose Capacity only limits the length of a line: few large calls
  /// cost much less than many small ones.
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  /// The sharing-violation prefix of message 1.
  static const char* const kSharingPrefix;

  std::uint32_t Capacity = 1024;
  /// Reader: one past the last byte read. Writer: one past the end of the buffer.
  char* DataEnd = nullptr;
  /// The name given to the last Open, a name of the file system's.
  std::string FileName;
  bool AtEnd = false;
  char* LineStart = nullptr;
  std::uint32_t LineLength = 0;
  std::int32_t LineCount = 0;

 protected:
  /// Opens the buffer for a new file of Capacity bytes: reuses the buffer, its first
  /// Capacity bytes zeroed, or creates it. requested_bytes is the size the settings asked
  /// for (it may not fit Capacity). False after kBufferSize or kNoBuffer.
  bool PrepareBuffer(std::uint64_t requested_bytes);
  /// Notes that the bytes of the buffer before end may have been written, so that the next
  /// PrepareBuffer zeroes them. Every write into the buffer notes its end.
  void Touch(const char* end);
  /// Shows kCannotOpen for a failed open, with the sharing prefix when the file is in use.
  void ReportOpenError(FileSystem::Error why);
  /// Whether the buffer may grow by its step for line LineCount + 1, which outgrew it: the
  /// options' growth question, No without one.
  bool MayGrow(BufferGrowth::Buffer buffer);

  char* buffer_ = nullptr;
  std::uint64_t allocated_ = 0;
  // The bytes from the buffer's start that may be non-zero; every byte past them is zero.
  std::uint64_t touched_ = 0;
  int fd_ = FileSystem::kNoFile;
  FileSystem& files_;
  const BufferOptions options_;
  CMsg* msg_;

 private:
  std::uint64_t requested_kb_ = 1;  // for message 2
};
