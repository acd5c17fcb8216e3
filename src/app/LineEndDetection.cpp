// Tested by LineEndDetection_test.cpp and end to end by tests/e2e/FileJob_test.cpp.
#include "app/LineEndDetection.h"

#include <vector>

#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/StandardStreams.h"

namespace lineenddetection {

std::optional<LineEnd> FirstLineEnd(std::string_view head, bool whole) {
  const std::size_t at = head.find_first_of("\r\n");
  if (at == std::string_view::npos) return whole ? std::optional<LineEnd>(LF) : std::nullopt;
  if (head[at] == '\n') return LF;
  // CRs are skipped to see what follows: "a\r\r\nb" stops at the LF, so CRLF; "a\r\rb" gives CR.
  std::size_t after = at;
  while (after < head.size() && head[after] == '\r') ++after;
  // CRs ending head may still precede a LF, so only a whole file settles CR.
  if (after == head.size()) return whole ? std::optional<LineEnd>(CR) : std::nullopt;
  return head[after] == '\n' ? CRLF : CR;
}

LineEnd OfFile(FileSystem& files, const std::string& name) {
  std::string head;
  FileStat stat;
  // Standard input, or a name whose stat kind is kOther such as a pipe, is peeked instead of read.
  const bool stream = name == stdstreams::kInputName ||
                      (files.StatName(name, &stat, nullptr) && stat.kind == FileStat::Kind::kOther);
  if (stream) {
    // Reading would take the bytes from the run: the look leaves them.
    auto enough = [](std::string_view bytes) { return FirstLineEnd(bytes, false).has_value(); };
    const bool seen =
        name == stdstreams::kInputName
            ? stdstreams::PeekInput(kLookLimit, enough, &head)
            : stdstreams::PeekPipe(files.Names().ToUtf8(name), kLookLimit, enough, &head);
    // A failed peek gives LF.
    return seen ? FirstLineEnd(head, true).value_or(LF) : LF;
  }
  const int file = files.OpenShared(name, nullptr);
  if (file == FileSystem::kNoFile) return LF;
  std::vector<char> chunk(64 * 1024);
  std::optional<LineEnd> found;
  // Reads 64 KiB chunks until a line end is found or head reaches kLookLimit; a zero-byte read is
  // the end, so head counts as whole, and a failing read leaves LF.
  while (!found && head.size() < kLookLimit) {
    std::size_t got = 0;
    if (!files.Read(file, chunk.data(), chunk.size(), &got, nullptr)) break;
    head.append(chunk.data(), got);
    found = FirstLineEnd(head, got == 0);
  }
  files.Close(file, nullptr);
  return found.value_or(LF);
}

}  // namespace lineenddetection
