// Tested by CBag_test.cpp.
#include "memory/CBag.h"

#include <cstring>
#include <functional>
#include <new>
#include <string>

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
    wide = charset_->ToUtf16(std::string_view(bytes, length));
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
  const char* end = in + source_length;
  // Writes a backslash when escaped, then n bytes from `from`. Writing never overtakes
  // reading (w <= r), so the forward byte copy is safe in place.
  auto put = [&](bool escaped, const char* from, std::size_t n) {
    const std::size_t total = n + (escaped ? 1 : 0);
    if (total > destination_size - w) return false;
    if (escaped) destination[w++] = '\\';
    for (std::size_t k = 0; k < n; ++k) destination[w + k] = from[k];
    w += n;
    return true;
  };
  while (r < source_length) {
    const char c = in[r];
    const std::size_t n = charset_->CharLength(in + r, end);
    if (n > 1 || c != '\\' || r + 1 == source_length) {
      if (!put(false, in + r, n)) break;
      r += n;
      continue;
    }
    const char next = in[r + 1];
    const std::size_t m = charset_->CharLength(in + r + 1, end);
    bool fits;
    if (m > 1) {
      fits = put(true, in + r + 1, m);
      r += 1 + m;
    } else if (next == 't') {
      fits = put(false, "\t", 1);
      r += 2;
    } else if (next == 'n') {
      fits = put(false, LineEndBytes, static_cast<std::size_t>(LineEndLength));
      r += 2;
    } else if (next == '\\') {
      fits = put(false, "\\", 1);
      r += 2;
    } else {
      fits = put(true, in + r + 1, 1);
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
    const std::size_t n = charset_->CharLength(source + i, source + length);
    if (n > 1) {
      EscapedText.append(source + i, n);
      i += n;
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
