// A store of texts appended back to back, without terminators (except the UTF-16 texts of
// AddWide): the find texts (Bag1) and the replacement texts (Bag2) of an engine. It also
// converts replacement texts between the dictionary notation and raw bytes.
//
// Dictionary notation of a replacement text: \t is a tab, \n the line end, \\ one
// backslash; any other backslash stands for itself. Characters are those of the bag's
// character set (SetCharset), so a byte of a character, such as a CP932 trail byte 0x5C, is
// never a backslash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "memory/CMBase.h"
#include "platform/Charset.h"
#include "settings/LineEnd.h"

class CBag : public CMBase {
 public:
  /// First block of `size` bytes (see CMBase for sizes that do not fit in 32 bits).
  explicit CBag(std::uint64_t size);
  ~CBag() override;

  /// Appends `length` bytes and returns the address of the copy (valid until the next
  /// append), or null when `bytes` is null, `length` is 0 or the block cannot grow.
  /// `bytes` may point into this bag.
  char* Add(const char* bytes, std::size_t length);

  /// The character set of the texts (CP932 until set): Unescape, Escape and AddWide walk
  /// and convert by its characters.
  void SetCharset(const Charset& charset) { charset_ = &charset; }

  /// Converts `length` bytes of the bag's character set to UTF-16 and appends them with a
  /// terminating zero unit; returns the address of the copy, or null as Add (also when memory runs
  /// out while converting). When Used is odd, one zero byte is skipped first so that the text is
  /// aligned; a bag filled only by AddWide never needs that.
  char16_t* AddWide(const char* bytes, std::size_t length);

  /// Byte offset of `address` (inside the block) from Block.
  std::uint32_t OffsetOf(const void* address) const {
    return static_cast<std::uint32_t>(static_cast<const char*>(address) - Block);
  }

  /// The text stored at a byte offset. Valid until the next append.
  const char* TextAt(std::uint32_t offset) const { return Block + offset; }

  std::uint32_t GetGrowthStep() const { return GrowthStep; }
  /// Sets GrowthStep to `value` when that is larger (capped at 4 GiB - 1).
  void RaiseGrowthStep(std::uint64_t value);

  /// Turns a replacement text in dictionary notation into raw bytes. `kind` chooses the
  /// bytes of \n (LF: 0x0A, CR: 0x0D, CRLF and CRCRLF: 0x0D 0x0A) and sets LineEndBytes
  /// and LineEndLength. `destination` may be the memory holding `source`. Never writes more
  /// than `destination_size` bytes (a character or escape that does not fit whole ends the
  /// result); returns the bytes written, never more than `source_length`.
  std::size_t Unescape(char* destination, std::size_t destination_size, const char* source,
                       std::size_t source_length, LineEnd kind);

  /// The inverse of Unescape with the same `kind`: rebuilds EscapedText from raw bytes
  /// (tab -> \t, the line end -> \n, a backslash doubled where Unescape would otherwise
  /// read it as the start of an escape). Returns the length of EscapedText.
  std::size_t Escape(const char* source, std::size_t length, LineEnd kind);

  /// The line end chosen by the last Unescape or Escape; LineEndLength bytes are used.
  char LineEndBytes[2] = {'\r', '\n'};
  std::int32_t LineEndLength = 2;
  /// The result of the last Escape.
  std::string EscapedText;

 private:
  void SetLineEnd(LineEnd kind);

  std::string scratch_;
  const Charset* charset_ = &Charset::Cp932();
};
