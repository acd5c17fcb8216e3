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

#include "platform/Charset.h"
#include "platform/Path.h"

namespace {

// True when text holds one of the bytes of set as a single-byte character; the second
// byte of a CP932 double-byte character never counts (0x5C and 0x7C can be one).
bool HasSingleByteOf(std::string_view text, std::string_view set, const Charset& charset) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    std::size_t len = charset.CharLength(p, end);
    if (len == 1 && set.find(*p) != std::string_view::npos) return true;
    p += len;
  }
  return false;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

OutputNaming::OutputNaming(std::string out_folder, std::string out_prefix, std::string out_suffix,
                           bool reorg, const Charset& charset)
    : out_folder_(std::move(out_folder)),
      out_prefix_(std::move(out_prefix)),
      out_suffix_(std::move(out_suffix)),
      reorg_(reorg),
      charset_(&charset) {}

bool OutputNaming::FolderHasForbiddenCharacter(std::string_view folder, const Charset& charset) {
  return HasSingleByteOf(folder, ",;*?\"<>|", charset);
}

bool OutputNaming::NameHasForbiddenCharacter(std::string_view name, const Charset& charset) {
  return HasSingleByteOf(name, "\\/:,;*?\"<>|", charset);
}

std::string OutputNaming::FolderOf(const std::string& full_name) {
  std::string folder = path::FolderPart(full_name);
  if (folder.empty() || folder.back() != path::kDelimiter) folder += path::kDelimiter;
  return folder;
}

void OutputNaming::StartCommonFolder() {
  common_folder_.clear();
  common_started_ = false;
}

void OutputNaming::AddToCommonFolder(const std::string& full_name) {
  if (!reorg_) return;
  std::string folder = FolderOf(full_name);
  if (!common_started_) {
    common_folder_ = folder;
    common_started_ = true;
    return;
  }
  if (folder == common_folder_) return;

  const bool folder_shorter = folder.size() <= common_folder_.size();
  std::string candidate = folder_shorter ? folder : common_folder_;
  const std::string& reference = folder_shorter ? common_folder_ : folder;
  if (StartsWith(reference, candidate)) {
    common_folder_ = candidate;
    return;
  }
  for (;;) {
    // One level up: drop the trailing '/', then cut after the previous one.
    candidate.pop_back();
    std::string::size_type slash = candidate.rfind(path::kDelimiter);
    if (candidate.empty() || slash == std::string::npos) {
      reorg_ = false;
      return;
    }
    candidate.resize(slash + 1);
    if (StartsWith(reference, candidate)) {
      common_folder_ = candidate;
      return;
    }
  }
}

void OutputNaming::FindCommonFolder(const std::vector<std::string>& inputs) {
  StartCommonFolder();
  if (!reorg_) return;
  for (const std::string& input : inputs) AddToCommonFolder(path::FullPath(input, *charset_));
}

bool OutputNaming::MakeOutNames(const std::vector<std::string>& inputs,
                                std::vector<std::string>* out_files) const {
  out_files->clear();
  // Repetitions per plain name, letter case folded. A numbered name may equal a later
  // input's plain name (a.txt, a.txt, a[1].txt): every name handed out is remembered, and
  // a name already taken is numbered on, so that no output overwrites another.
  std::unordered_map<std::string, unsigned> seen;
  std::unordered_set<std::string> taken;
  for (const std::string& input : inputs) {
    std::string file_name = path::FileNamePart(input);
    std::string ext = path::Extension(file_name);
    std::string base = file_name.substr(0, file_name.size() - ext.size());
    std::string name = out_prefix_ + base + out_suffix_ + ext;
    if (NameHasForbiddenCharacter(name, *charset_)) return false;

    if (reorg_) {
      std::string relative = FolderOf(path::FullPath(input, *charset_)) + name;
      relative.erase(0, std::min(relative.size(), common_folder_.size()));
      out_files->push_back(out_folder_ + relative);
      continue;
    }
    const std::string key = path::LowerAscii(name, *charset_);
    const std::string name_ext = path::Extension(name);
    std::string output;
    do {
      unsigned repetition = seen[key]++;
      output = repetition == 0 ? name
                               : name.substr(0, name.size() - name_ext.size()) + "[" +
                                     std::to_string(repetition) + "]" + name_ext;
    } while (!taken.insert(path::LowerAscii(output, *charset_)).second);
    out_files->push_back(out_folder_ + output);
  }
  return true;
}
