// The keys of the settings file, section by section, as the settings reader reads them: the
// names that a key given on the command line (--set SECTION.KEY=VALUE) may take.
#pragma once

#include <span>
#include <string_view>

namespace settingkeys {

struct Key {
  const char* section;  // "File", "Format" or "Message"
  const char* name;     // "IN", "DICT_DLMT", ...
};

/// Every key, in the order of the sections and of the reader.
std::span<const Key> All();
/// The key that section and name give, letter case ignored; nullptr when there is none.
const Key* Find(std::string_view section, std::string_view name);

}  // namespace settingkeys
