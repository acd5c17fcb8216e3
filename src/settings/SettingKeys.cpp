// Tested by SettingKeys_test.cpp.
#include "settings/SettingKeys.h"

#include "platform/IniText.h"

namespace settingkeys {

namespace {

// Find returns pointers into this static table, so they stay valid for the whole run; All gives
// the entries in exactly this order.
constexpr Key kKeys[] = {
    {"File", "IN"},
    {"File", "DICT"},
    {"File", "OUT"},
    {"File", "INBUF"},
    {"File", "OUTBUF"},
    {"File", "DICT_ENTRY"},
    {"File", "MODE"},
    {"File", "IFSAME"},
    {"File", "COUNTLIST"},
    {"File", "NOZERO_DICTOUT"},
    {"Format", "IN_LF"},
    {"Format", "DICT_LF"},
    {"Format", "DICT_CMNT"},
    {"Format", "DICT_DLMT"},
    {"Format", "IN_CMNT"},
    {"Format", "DICT_ALLOW_DEL"},
    {"Format", "IGNORE_CASE"},
    {"Format", "CUT_EMPTYLINE"},
    {"Format", "CHARSET"},
    {"Message", "ERROR"},
    {"Message", "END"},
    {"Message", "PROGRESS"},
    {"Message", "SHOWCOUNT"},
};

}  // namespace

std::span<const Key> All() { return kKeys; }

const Key* Find(std::string_view section, std::string_view name) {
  // Linear scan where the first match wins and letter case is ignored in both parts:
  // Find("format", "dict_dlmt") yields the Format/DICT_DLMT entry, and no match gives nullptr.
  for (const Key& key : kKeys) {
    if (initext::EqualsIgnoreCase(key.section, section) &&
        initext::EqualsIgnoreCase(key.name, name))
      return &key;
  }
  return nullptr;
}

}  // namespace settingkeys
