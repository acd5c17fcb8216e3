// Tested by tests/platform/SystemLibrary_test.cpp.
#include "platform/SystemLibrary.h"

#include <dlfcn.h>

#include <map>
#include <new>
#include <string>

namespace systemlibrary {

struct Library {
  void* handle = nullptr;
};

const Library* Load(const char* file_name) {
  // Every name once, loaded or not: a missing library is not looked for again.
  static std::map<std::string, Library> loaded;
  try {
    auto [it, added] = loaded.try_emplace(file_name);
    if (added) it->second.handle = ::dlopen(file_name, RTLD_NOW | RTLD_LOCAL);
    return it->second.handle != nullptr ? &it->second : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;  // as if it were missing, for now
  }
}

void* Symbol(const Library* library, const char* symbol) {
  if (library == nullptr) return nullptr;
  return ::dlsym(library->handle, symbol);
}

}  // namespace systemlibrary
