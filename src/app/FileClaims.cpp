// Tested by FileClaims_test.cpp and through RunPlan_test.cpp.
#include "app/FileClaims.h"

#include <cstdint>

#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

// Only these two uses write; claims that both read never clash.
bool Writes(FileClaims::Use use) {
  return use == FileClaims::Use::kOutput || use == FileClaims::Use::kCountList;
}

std::string IdentityText(std::uint64_t device, std::uint64_t inode) {
  return std::to_string(device) + ":" + std::to_string(inode);
}

}  // namespace

std::string FileClaims::FileKey(const std::string& name) {
  const std::string full = path::FullPath(name, files_.Names());
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // An existing file is keyed by device and inode, so device 2049 and inode 77 give "=2049:77" for
  // every name that reaches it.
  if (files_.FileIdentity(full, &device, &inode)) return "=" + IdentityText(device, inode);
  // Not there yet: its folder's identity and its own name.
  const std::string folder = path::FolderPart(full);
  // A missing file in an existing folder becomes "/", the folder's identity, "/" and the file
  // name, as in "/2049:12/out.txt".
  if (!folder.empty() && files_.FileIdentity(folder, &device, &inode)) {
    return "/" + IdentityText(device, inode) + "/" + path::FileNamePart(full);
  }
  // The three prefixes differ, so a key of one kind never equals one of another.
  return ">" + full;
}

FileClaims::Use FileClaims::Claim(const std::string& name, Use use, std::size_t pair) {
  if (name.empty()) return Use::kNone;
  std::vector<Entry>& entries = claims_[FileKey(name)];
  Use clash = Use::kNone;
  for (const Entry& earlier : entries) {
    if (!Writes(use) && !Writes(earlier.use)) continue;
    // Two kNoPair claims are never one pair, so they clash whenever either writes.
    if (pair != kNoPair && earlier.pair == pair) continue;
    clash = earlier.use;
    break;
  }
  // A clashing claim is kept too, so later claims are checked against it as well.
  entries.push_back(Entry{use, pair});
  return clash;
}
