// Tested by tests/platform/ProgramModule_test.cpp and tests/e2e/DesktopModule_test.cpp.
#include "platform/ProgramModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/SystemInfo.h"

// The build passes the install's module folder relative to its bin folder (e.g. "../lib/xamo").
#ifndef XAMO_MODULE_DIR_FROM_BINDIR
#define XAMO_MODULE_DIR_FROM_BINDIR ""
#endif

namespace programmodule {

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

std::vector<std::string> Candidates(const std::string& program_folder,
                                    const std::string& module_folder_from_bin,
                                    const std::string& file_name) {
  // Without the program's folder there is no place that is surely the program's own: the
  // current folder may hold anybody's file.
  if (program_folder.empty()) return {};
  std::vector<std::string> candidates{InFolder(program_folder, file_name)};
  if (!module_folder_from_bin.empty()) {
    candidates.push_back(InFolder(InFolder(program_folder, module_folder_from_bin), file_name));
  }
  return candidates;
}

std::vector<std::string> CandidatesForThisProgram(const std::string& file_name) {
  std::string program = sysinfo::ProgramFile();
  return Candidates(program.substr(0, program.rfind('/') + 1), XAMO_MODULE_DIR_FROM_BINDIR,
                    file_name);
}

Entry Load(const std::vector<std::string>& candidates, const char* entry_name) {
  Entry entry;
  if (candidates.empty()) {
    entry.error = "the program's own folder is unknown (/proc/self/exe cannot be read)";
    return entry;
  }
  // The first candidate that exists; when none does, the first, so that the loader's own
  // explanation names a place where the module belongs.
  entry.path = candidates.front();
  for (const std::string& candidate : candidates) {
    if (::access(candidate.c_str(), F_OK) == 0) {
      entry.path = candidate;
      entry.found = true;
      break;
    }
  }
  const bool found = entry.found;
  void* handle = ::dlopen(entry.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    entry.error = why != nullptr ? why : entry.path + ": cannot be loaded";
    if (!found && candidates.size() > 1) {
      entry.error += " (nor is it ";
      for (std::size_t i = 1; i < candidates.size(); ++i) {
        entry.error += (i > 1 ? ", " : "") + candidates[i];
      }
      entry.error += ")";
    }
    return entry;
  }
  ::dlerror();
  entry.address = ::dlsym(handle, entry_name);
  if (entry.address == nullptr) {
    const char* why = ::dlerror();
    entry.error = why != nullptr ? why : entry.path + ": no " + entry_name;
    ::dlclose(handle);
  }
  return entry;
}

}  // namespace programmodule
