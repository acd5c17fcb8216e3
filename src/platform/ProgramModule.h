// A shared module that belongs to the program (built and installed with it), loaded at run
// time with dlopen. The module uses the program's own symbols, so only the module of this
// very program may be loaded: it is looked for beside the program (the build folder) and
// in the module folder of the program's install, found from the program's folder as the
// install lays out bin and lib. Never on the library search path.
#pragma once

#include <string>
#include <vector>

namespace programmodule {

/// Where module file_name may be, in the order tried, for a program in program_folder
/// (a file-system path with or without a trailing '/') whose install keeps its modules in
/// module_folder_from_bin (relative to the program's folder; "" when unknown). None when
/// program_folder is "" (unknown): a module is never looked for in the current folder.
std::vector<std::string> Candidates(const std::string& program_folder,
                                    const std::string& module_folder_from_bin,
                                    const std::string& file_name);

/// Candidates() for the running program and its install.
std::vector<std::string> CandidatesForThisProgram(const std::string& file_name);

/// What Load() found: the entry point's address, or the reason there is none.
struct Entry {
  void* address = nullptr;
  std::string path;    // the module file tried
  std::string error;   // the loader's explanation (dlerror()) when address is null
  bool found = false;  // a candidate file exists (else the module is not installed)
};

/// Loads the first candidate that exists (or, when none does, tries the first, for the
/// loader's explanation, to which the other places are added), resolving every symbol it
/// needs at once so that a module that does not fit the program fails here and not in the
/// middle of a run, and looks up entry_name in it. The module stays loaded until the
/// process ends. Without candidates nothing is loaded and the error says why.
Entry Load(const std::vector<std::string>& candidates, const char* entry_name);

}  // namespace programmodule
