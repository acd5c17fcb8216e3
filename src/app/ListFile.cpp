// Tested by ListFile_test.cpp.
//
// Both readers index a section once: the keys that are written exactly as the prefix and a
// decimal index (no sign, no leading zero, the prefix's letters in either case) are taken,
// the first of each index winning. Looking every index up in turn would cost COUNT times the
// section's length, and a list file can ask for two billion names.
#include "app/ListFile.h"

#include <charconv>
#include <map>
#include <new>
#include <string_view>

namespace {

const char* SectionOf(ListFile::Names list) {
  return list == ListFile::Names::kInputs ? "In" : "Dict";
}

const char* PrefixOf(ListFile::Names list) {
  return list == ListFile::Names::kInputs ? "I_" : "D_";
}

// The index n of a key written exactly as prefix + n in decimal, or -1.
std::int64_t KeyIndex(std::string_view key, std::string_view prefix) {
  if (key.size() <= prefix.size()) return -1;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = key[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return -1;
  }
  std::string_view digits = key.substr(prefix.size());
  if (digits[0] < '0' || digits[0] > '9') return -1;  // no sign
  if (digits.size() > 1 && digits[0] == '0') return -1;
  std::int64_t index = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return index;
}

// The names present in a section, by index below count; the first key of an index wins.
std::map<std::int64_t, std::string> PresentNames(const MemIniFile& file, ListFile::Names list,
                                                 std::int32_t count) {
  std::map<std::int64_t, std::string> present;
  for (const std::string& line : file.ReadSectionValues(SectionOf(list))) {
    std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::int64_t index = KeyIndex(std::string_view(line).substr(0, eq), PrefixOf(list));
    if (index < 0 || index >= count) continue;
    present.try_emplace(index, line.substr(eq + 1));
  }
  return present;
}

}  // namespace

bool ListFile::Open(const std::string& path) {
  try {
    return file_.Open(path);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ListFile::ReadNames(Names list, std::int32_t max_names,
                         std::vector<std::string>* names) const {
  names->clear();
  try {
    const std::int32_t count = file_.ReadInteger(SectionOf(list), "COUNT", 0);
    if (count > max_names) return false;
    if (count <= 0) return true;
    std::map<std::int64_t, std::string> present = PresentNames(file_, list, count);
    names->resize(static_cast<std::size_t>(count));
    for (auto& [index, value] : present) (*names)[static_cast<std::size_t>(index)] = value;
  } catch (const std::bad_alloc&) {
    names->clear();
    return false;
  }
  return true;
}

bool ListFile::ReadNamesForRun(Names list, std::vector<std::string>* names) const {
  names->clear();
  try {
    const std::int32_t count = file_.ReadInteger(SectionOf(list), "COUNT", 0);
    if (count <= 0) return true;
    bool empty_taken = false;
    auto add_empty = [&] {
      if (!empty_taken) names->emplace_back();
      empty_taken = true;
    };
    std::int64_t next = 0;
    for (auto& [index, value] : PresentNames(file_, list, count)) {
      if (index > next) add_empty();
      if (value.empty()) {
        add_empty();
      } else {
        names->push_back(std::move(value));
      }
      next = index + 1;
    }
    if (next < count) add_empty();
  } catch (const std::bad_alloc&) {
    names->clear();
    return false;
  }
  return true;
}

bool ListFile::ReadOutput(Output* output) const {
  try {
    output->Folder = file_.ReadString("Out", "FOLDER", "");
    output->Prefix = file_.ReadString("Out", "PREFIX", "");
    output->Suffix = file_.ReadString("Out", "SUFFIX", "");
    output->Reorg = file_.ReadBool("Out", "REORG", false);
    output->InOut = file_.ReadBool("Out", "IN_OUT", false);
    output->NoBackup = file_.ReadBool("Out", "NOBACKUP", false);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ListFile::Clear() { file_.Clear(); }

bool ListFile::WriteNames(Names list, const std::vector<std::string>& names) {
  try {
    const char* section = SectionOf(list);
    file_.WriteInteger(section, "COUNT", static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
      file_.WriteString(section, PrefixOf(list) + std::to_string(i), names[i]);
    }
    return file_.UpdateFile();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool ListFile::WriteOutput(const Output& output) {
  try {
    file_.WriteString("Out", "FOLDER", output.Folder);
    file_.WriteString("Out", "PREFIX", output.Prefix);
    file_.WriteString("Out", "SUFFIX", output.Suffix);
    file_.WriteBool("Out", "REORG", output.Reorg);
    file_.WriteBool("Out", "IN_OUT", output.InOut);
    file_.WriteBool("Out", "NOBACKUP", output.NoBackup);
    return file_.UpdateFile();
  } catch (const std::bad_alloc&) {
    return false;
  }
}
