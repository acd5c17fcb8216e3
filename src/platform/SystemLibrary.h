// A library of the system, loaded at run time by its file name (the dynamic linker's usual
// search: its cache and standard folders), for a dependency the program can do without: a
// run that never needs it does not pay for loading it, and a system without it still runs.
//
//   const systemlibrary::Library* hs = systemlibrary::Load("libhs.so.5");
//   auto* scan = reinterpret_cast<decltype(&hs_scan)>(systemlibrary::Symbol(hs, "hs_scan"));
#pragma once

namespace systemlibrary {

struct Library;

/// The library, loaded at the first call for this name and kept until the process ends; null
/// when it cannot be loaded (or memory ran short). Not thread-safe.
const Library* Load(const char* file_name);

/// The address of symbol in library; null when library is null or lacks it.
void* Symbol(const Library* library, const char* symbol);

}  // namespace systemlibrary
