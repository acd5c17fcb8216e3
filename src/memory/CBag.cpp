// Tested by CBag_test.cpp.
#include "memory/CBag.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "platform/Cp932.h"

namespace {

bool IsLead(char c) { return cp932::IsLeadByte(static_cast<unsigned char>(c)); }

}  // namespace

CBag::CBag(std::uint64_t size) : CMBase(size) { AllocateFirstBlock(); }

CBag::~CBag() = default;

char* CBag::Add(const char* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return nullptr;
  // Growth may move the block, so a source inside it is followed by its offset.
  const bool inside = Contains(bytes);
  const std::uint32_t source_offset = inside ? OffsetOf(bytes) : 0;
  if (!Reserve(length)) return nullptr;
  if (inside) bytes = Block + source_offset;
  char* copy = Block + Used;
  std::memmove(copy, bytes, length);
  Used += static_cast<std::uint32_t>(length);
  return copy;
}

char16_t* CBag::AddWide(const char* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return nullptr;
  std::u16string wide;
  try {
    wide = cp932::ToUtf16(std::string_view(bytes, length));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  const std::uint64_t pad = Used % 2;
  const std::uint64_t byte_count = (std::uint64_t{wide.size()} + 1) * 2;
  if (!Reserve(pad + byte_count)) return nullptr;
  char* copy = Block + Used + pad;
  // The terminating zero unit of a u16string is part of its storage.
  std::memcpy(copy, wide.c_str(), byte_count);
  Used += static_cast<std::uint32_t>(pad + byte_count);
  return reinterpret_cast<char16_t*>(copy);
}

void CBag::RaiseGrowthStep(std::uint64_t value) {
  if (value > UINT32_MAX) value = UINT32_MAX;
  if (value > GrowthStep) GrowthStep = static_cast<std::uint32_t>(value);
}

void CBag::SetLineEnd(LineEnd kind) {
  switch (kind) {
    case LF:
      LineEndBytes[0] = '\n';
      LineEndBytes[1] = 0;
      LineEndLength = 1;
      break;
    case CR:
      LineEndBytes[0] = '\r';
      LineEndBytes[1] = 0;
      LineEndLength = 1;
      break;
    default:  // CRLF, CRCRLF
      LineEndBytes[0] = '\r';
      LineEndBytes[1] = '\n';
      LineEndLength = 2;
      break;
  }
}

std::size_t CBag::Unescape(char* destination, std::size_t destination_size, const char* source,
                           std::size_t source_length, LineEnd kind) {
  SetLineEnd(kind);
  if (destination == nullptr || source == nullptr || source_length == 0) return 0;

  // Writing never gets ahead of reading (every escape is at least as long as what it
  // writes), so a destination at or before the source can be written in place. Only a
  // destination that starts inside the source, after its start, needs a copy aside.
  const char* in = source;
  const std::less<const char*> lt;
  if (lt(source, destination) && lt(destination, source + source_length)) {
    scratch_.assign(source, source_length);
    in = scratch_.data();
  }

  std::size_t r = 0;
  std::size_t w = 0;
  // Bytes are read into locals before they are written, so an in-place write of the
  // character just read is safe.
  auto put = [&](char a, char b, char c, std::size_t n) {
    if (n > destination_size - w) return false;
    destination[w] = a;
    if (n > 1) destination[w + 1] = b;
    if (n > 2) destination[w + 2] = c;
    w += n;
    return true;
  };
  while (r < source_length) {
    const char c = in[r];
    if (IsLead(c) && r + 1 < source_length) {
      if (!put(c, in[r + 1], 0, 2)) break;
      r += 2;
      continue;
    }
    if (c != '\\' || r + 1 == source_length) {
      if (!put(c, 0, 0, 1)) break;
      r += 1;
      continue;
    }
    const char next = in[r + 1];
    bool fits;
    if (IsLead(next) && r + 2 < source_length) {
      fits = put('\\', next, in[r + 2], 3);
      r += 3;
    } else if (next == 't') {
      fits = put('\t', 0, 0, 1);
      r += 2;
    } else if (next == 'n') {
      fits = put(LineEndBytes[0], LineEndBytes[1], 0, static_cast<std::size_t>(LineEndLength));
      r += 2;
    } else if (next == '\\') {
      fits = put('\\', 0, 0, 1);
      r += 2;
    } else {
      fits = put('\\', next, 0, 2);
      r += 2;
    }
    if (!fits) break;
  }
  return w;
}

std::size_t CBag::Escape(const char* source, std::size_t length, LineEnd kind) {
  EscapedText.clear();
  if (source == nullptr) return 0;
  SetLineEnd(kind);
  EscapedText.reserve(length + length / 8 + 2);

  auto line_end_at = [&](std::size_t i) {
    if (source[i] != LineEndBytes[0]) return false;
    return LineEndLength == 1 || (i + 1 < length && source[i + 1] == LineEndBytes[1]);
  };
  // A backslash must be doubled when the character after it, as written here, would make
  // Unescape read an escape: t, n, a backslash, or the \t and \n this function writes.
  auto escape_follows = [&](std::size_t i) {
    if (i >= length) return false;
    const char c = source[i];
    return c == 't' || c == 'n' || c == '\\' || c == '\t' || line_end_at(i);
  };

  std::size_t i = 0;
  while (i < length) {
    const char c = source[i];
    if (IsLead(c) && i + 1 < length) {
      EscapedText.append(source + i, 2);
      i += 2;
    } else if (c == '\t') {
      EscapedText.append("\\t");
      i += 1;
    } else if (line_end_at(i)) {
      EscapedText.append("\\n");
      i += static_cast<std::size_t>(LineEndLength);
    } else if (c == '\\') {
      EscapedText.append(escape_follows(i + 1) ? "\\\\" : "\\");
      i += 1;
    } else {
      EscapedText.push_back(c);
      i += 1;
    }
  }
  return EscapedText.size();
}
