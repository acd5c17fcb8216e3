// Output naming of multi-file runs. Tested by OutputNaming_test.cpp.
//
// The common folder is found by folding: the first input's folder starts it; each later
// folder either equals it, or the shorter of the two is a prefix of the other, or the
// shorter one is cut back one folder level at a time until it is a prefix of the other.
// All comparisons are byte-exact. Full names always start with '/', so inputs that share
// nothing else still share the root "/"; only a name that stays relative (no current
// folder) can leave no common folder at all.
#include "app/OutputNaming.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/Cp932.h"
#include "platform/Path.h"
#include "settings/RunFileRules.h"

namespace {

// True when text holds one of the bytes of set as a single-byte character; the second
// byte of a double-byte character never counts (0x5C and 0x7C can be one).
bool HasSingleByteOf(std::string_view text, std::string_view set) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    std::size_t len = cp932::CharLength(p, end);
    if (len == 1 && set.find(*p) != std::string_view::npos) return true;
    p += len;
  }
  return false;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool OutputNaming::FolderHasForbiddenCharacter(std::string_view folder) {
  return HasSingleByteOf(folder, ",;*?\"<>|");
}

bool OutputNaming::NameHasForbiddenCharacter(std::string_view name) {
  return HasSingleByteOf(name, "\\/:,;*?\"<>|");
}

std::string OutputNaming::FolderOf(const std::string& full_name) {
  std::string folder = path::FolderPart(full_name);
  if (folder.empty() || folder.back() != path::kDelimiter) folder += path::kDelimiter;
  return folder;
}

void OutputNaming::StartCommonFolder() {
  CommonFolder.clear();
  common_started_ = false;
}

void OutputNaming::AddToCommonFolder(const std::string& full_name) {
  if (!Reorg) return;
  std::string folder = FolderOf(full_name);
  if (!common_started_) {
    CommonFolder = folder;
    common_started_ = true;
    return;
  }
  if (folder == CommonFolder) return;

  const bool folder_shorter = folder.size() <= CommonFolder.size();
  std::string candidate = folder_shorter ? folder : CommonFolder;
  const std::string& reference = folder_shorter ? CommonFolder : folder;
  if (StartsWith(reference, candidate)) {
    CommonFolder = candidate;
    return;
  }
  for (;;) {
    // One level up: drop the trailing '/', then cut after the previous one.
    candidate.pop_back();
    std::string::size_type slash = candidate.rfind(path::kDelimiter);
    if (candidate.empty() || slash == std::string::npos) {
      Reorg = false;
      return;
    }
    candidate.resize(slash + 1);
    if (StartsWith(reference, candidate)) {
      CommonFolder = candidate;
      return;
    }
  }
}

OutputNaming::Result OutputNaming::FindCommonFolder(const std::vector<std::string>& inputs,
                                                    bool in_place_with_backup) {
  StartCommonFolder();
  if (!in_place_with_backup && !Reorg) return Result::Ok;
  for (const std::string& input : inputs) {
    std::string full = path::FullPath(input);
    if (in_place_with_backup && RunFileRules::IsBackupName(full)) {
      return Result::BackupInput;
    }
    AddToCommonFolder(full);
  }
  return Result::Ok;
}

OutputNaming::Result OutputNaming::MakeOutNames(const std::vector<std::string>& inputs,
                                                std::vector<std::string>* out_files) const {
  out_files->clear();
  if (InPlace) {
    *out_files = inputs;
    return Result::Ok;
  }
  // Repetitions per plain name, letter case folded. A numbered name may equal a later
  // input's plain name (a.txt, a.txt, a[1].txt): every name handed out is remembered, and
  // a name already taken is numbered on, so that no output overwrites another.
  std::unordered_map<std::string, unsigned> seen;
  std::unordered_set<std::string> taken;
  for (const std::string& input : inputs) {
    std::string file_name = path::FileNamePart(input);
    std::string ext = path::Extension(file_name);
    std::string base = file_name.substr(0, file_name.size() - ext.size());
    std::string name = OutPrefix + base + OutSuffix + ext;
    if (NameHasForbiddenCharacter(name)) return Result::ForbiddenName;

    if (Reorg) {
      std::string relative = FolderOf(path::FullPath(input)) + name;
      relative.erase(0, std::min(relative.size(), CommonFolder.size()));
      out_files->push_back(OutFolder + relative);
      continue;
    }
    const std::string key = path::LowerAscii(name);
    const std::string name_ext = path::Extension(name);
    std::string output;
    do {
      unsigned repetition = seen[key]++;
      output = repetition == 0 ? name
                               : name.substr(0, name.size() - name_ext.size()) + "[" +
                                     std::to_string(repetition) + "]" + name_ext;
    } while (!taken.insert(path::LowerAscii(output)).second);
    out_files->push_back(OutFolder + output);
  }
  return Result::Ok;
}
