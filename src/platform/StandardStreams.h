// The standard input and output of the process as files of a run. A run reads
// "/dev/stdin" and writes "/dev/stdout" like any other file; the file system then works on
// the streams the program was started with (PosixFileSystem), not on a new open of them,
// so a pipe, a terminal or a file redirected with >> keeps its position, and nothing
// truncates or locks it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace stdstreams {

/// The names of the two streams (the same in every character set).
constexpr const char* kInputName = "/dev/stdin";
constexpr const char* kOutputName = "/dev/stdout";

/// The first bytes of standard input, left in it for the run to read: up to max bytes of a
/// file; of a pipe or a socket what has arrived, waiting a little for more until enough
/// (the bytes so far) says they suffice. *head holds what could be seen; false when nothing
/// can be seen before it is read (a terminal) or the look failed. Waits for the first bytes
/// (or the end of the input) as a read would.
bool PeekInput(std::size_t max, const std::function<bool(std::string_view)>& enough,
               std::string* head);
/// PeekInput for a pipe or socket named os_name (the operating system's name, e.g.
/// /dev/fd/63 of a shell's process substitution), opened for the look and closed again.
bool PeekPipe(const std::string& os_name, std::size_t max,
              const std::function<bool(std::string_view)>& enough, std::string* head);

}  // namespace stdstreams
