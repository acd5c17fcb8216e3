// The line end a text file uses, for the jobs without a settings file: each input and each
// dictionary is read and written with the line end it has, the first one found in it.
//
//   "a\nb\r\n"     LF        "a\r\nb\n"   CRLF       "a\rb"   CR       "abc"   LF (none)
//
// CRCRLF is never chosen: it would write CR CR LF back as CR LF. Read as CRLF, a line
// ending in CR CR LF keeps its first CR, and every byte of the file comes out as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/CIni.h"

class FileSystem;

namespace lineenddetection {

/// How far into a file the first line end is looked for; a first line longer than this
/// reads as LF (which keeps every byte of any file: a CR then stays in the line).
constexpr std::size_t kLookLimit = 1024 * 1024;

/// The first line end in head, the first bytes of a file: a LF alone is LF; with CRs
/// before it CRLF; CRs followed by anything else are CR. Without a line end
/// in head, LF when whole (head is the whole file), else nothing (more bytes are needed;
/// also for CRs at the end of head).
std::optional<LineEnd> FirstLineEnd(std::string_view head, bool whole);

/// The line end of the file name (a name of files): its first line end within kLookLimit bytes,
/// else LF, also when it cannot be read (the run then says so when it opens it). Standard
/// input (stdstreams::kInputName) and a pipe given by name (a shell's <(...)) are looked at
/// without taking their bytes.
LineEnd OfFile(FileSystem& files, const std::string& name);

}  // namespace lineenddetection
