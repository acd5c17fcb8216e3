/*
 * Implements the in-memory file system on a FakeFileTree. Names become tree keys, and each counted
 * call goes through Use, which logs it and asks the fault plan whether to fail. Handles map
 * numbers to shared nodes with a position and a role. Writer and reader counts on a node act as
 * share locks: opens check them, and Release undoes them on Close. A node held by a handle
 * outlives its names, so a deleted or replaced file stays readable and still counts toward the
 * disk size.
 */
#include "FakeFileSystem.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "AllocationFaults.h"
#include "platform/Path.h"

namespace {

using Error = FileSystem::Error;

// Stores the reason when the caller asked for one and reports failure, so each error path is a
// single return.
bool Fail(Error* error, Error why) {
  if (error != nullptr) *error = why;
  return false;
}

int FailFd(Error* error, Error why) {
  Fail(error, why);
  return FileSystem::kNoFile;
}

}  // namespace

bool FakeFileSystem::Use(FsCall kind, const std::string& name, bool writer, Error* error) {
  // Logged before the plan is asked, so a call made to fail still shows in Calls.
  calls_.push_back({kind, name, writer});
  const Error why = plan_.Use(kind);
  if (why == Error::kNone) return true;
  return Fail(error, why);
}

FakeFileSystem::Handle* FakeFileSystem::Find(int file) {
  auto it = handles_.find(file);
  return it == handles_.end() ? nullptr : &it->second;
}

// Sums each distinct node once, whether it is reached by a name, by an open handle, or both. A
// file deleted while open still counts until its handle goes, and a node linked under two keys
// counts once.
std::uint64_t FakeFileSystem::UsedBytes() const {
  std::set<const FakeNode*> seen;
  std::uint64_t used = 0;
  auto count = [&](const std::shared_ptr<FakeNode>& node) {
    if (seen.insert(node.get()).second) used += node->data.size();
  };
  for (const auto& node : tree_.Nodes()) count(node);
  for (const auto& [file, handle] : handles_) count(handle.node);
  return used;
}

int FakeFileSystem::OpenShared(const std::string& name, Error* error) {
  return OpenExisting(name, false, error);
}

int FakeFileSystem::CreateExclusive(const std::string& name, bool create_new, Error* error) {
  bool folder_only = false;
  const std::string key = FakeFileTree::Key(name, &folder_only);
  if (!Use(FsCall::kOpen, key, true, error)) return kNoFile;
  const allocation_faults::Shield shield;  // past the names: no more allocations
  // Checks run in a fixed order: a folder at the name, then a trailing slash or a missing parent
  // folder, then an existing file.
  if (tree_.IsFolder(key)) return FailFd(error, create_new ? Error::kExists : Error::kOther);
  if (folder_only || !tree_.IsFolder(FakeFileTree::ParentOf(key))) {
    return FailFd(error, Error::kNotFound);
  }
  std::shared_ptr<FakeNode> node = tree_.Find(key);
  if (node != nullptr) {
    if (create_new) return FailFd(error, Error::kExists);
    // The lock comes before the truncation: a file in use keeps its bytes.
    if (node->writer || node->readers > 0) return FailFd(error, Error::kSharing);
    // Truncation only ticks the modification time when there was something to drop, so an empty
    // file reopened keeps its time.
    if (!node->data.empty()) {
      node->data.clear();
      node->modified_ns = tree_.Tick();
    }
  } else {
    node = tree_.Create(key);
  }
  node->writer = true;
  handles_[next_handle_] = {node, key, true, 0};
  return next_handle_++;
}

int FakeFileSystem::OpenHeld(const std::string& name, Error* error) {
  return OpenExisting(name, true, error);
}

int FakeFileSystem::OpenExisting(const std::string& name, bool held, Error* error) {
  bool folder_only = false;
  const std::string key = FakeFileTree::Key(name, &folder_only);
  if (!Use(FsCall::kOpen, key, false, error)) return kNoFile;
  const allocation_faults::Shield shield;  // past the names: no more allocations
  // A folder opened as a file is kOther; a name with a trailing slash that names a file is
  // kNotFound.
  if (tree_.IsFolder(key)) return FailFd(error, Error::kOther);
  std::shared_ptr<FakeNode> node = tree_.Find(key);
  if (node == nullptr || folder_only) return FailFd(error, Error::kNotFound);
  // A plain reader joins other readers but not a writer; a held open also refuses to join readers.
  if (node->writer || (held && node->readers > 0)) return FailFd(error, Error::kSharing);
  ++node->readers;
  // A held file also counts as written: every other open then fails.
  if (held) node->writer = true;
  Handle handle{node, key, false};
  handle.held = held;
  handles_[next_handle_] = handle;
  return next_handle_++;
}

std::string FakeFileSystem::FinalTarget(const std::string& name) {
  return path::FullPath(name, *names_);
}

bool FakeFileSystem::RenameReplace(const std::string& from, const std::string& to, Error* error) {
  const std::string from_key = FakeFileTree::Key(from);
  const std::string to_key = FakeFileTree::Key(to);
  if (!Use(FsCall::kRename, from_key, false, error)) return false;
  const allocation_faults::Shield shield;  // past the names: no more allocations
  std::shared_ptr<FakeNode> node = tree_.Find(from_key);
  if (node == nullptr)
    return Fail(error, tree_.IsFolder(from_key) ? Error::kOther : Error::kNotFound);
  if (tree_.IsFolder(to_key)) return Fail(error, Error::kOther);
  if (!tree_.IsFolder(FakeFileTree::ParentOf(to_key))) return Fail(error, Error::kNotFound);
  // Renaming a file onto its own name changes nothing, but only after the same checks as any other
  // rename.
  if (from_key == to_key) return true;
  // Any file at the target loses its name first; handles still open on it keep its node and bytes.
  tree_.Unlink(to_key);
  tree_.Unlink(from_key);
  tree_.Link(to_key, node);
  return true;
}

bool FakeFileSystem::RenameExchange(const std::string& a, const std::string& b, Error* error) {
  const std::string a_key = FakeFileTree::Key(a);
  const std::string b_key = FakeFileTree::Key(b);
  if (!Use(FsCall::kRename, a_key, false, error)) return false;
  const allocation_faults::Shield shield;  // past the names: no more allocations
  // The refusal comes after Use, so an unsupported exchange is still logged and counted as a
  // rename.
  if (!exchange_supported_) return Fail(error, Error::kUnsupported);
  std::shared_ptr<FakeNode> a_node = tree_.Find(a_key);
  std::shared_ptr<FakeNode> b_node = tree_.Find(b_key);
  if (a_node == nullptr || b_node == nullptr) return Fail(error, Error::kNotFound);
  tree_.Link(a_key, b_node);
  tree_.Link(b_key, a_node);
  return true;
}

bool FakeFileSystem::Read(int file, void* buffer, std::size_t n, std::size_t* got, Error* error) {
  const allocation_faults::Shield shield;  // the real calls allocate nothing
  *got = 0;
  Handle* handle = Find(file);
  // An unknown handle is still logged, under an empty name, before it fails.
  if (!Use(FsCall::kRead, handle != nullptr ? handle->name : "", false, error)) return false;
  if (handle == nullptr || handle->writer) return Fail(error, Error::kOther);
  const std::string& data = handle->node->data;
  // At or past the end, the read succeeds with got 0, which is how end of file shows. Otherwise it
  // copies at most n bytes: 10 asked at position 6 of 8 bytes gives 2.
  if (handle->position < data.size()) {
    *got = std::min<std::uint64_t>(n, data.size() - handle->position);
    std::memcpy(buffer, data.data() + handle->position, *got);
    handle->position += *got;
  }
  return true;
}

bool FakeFileSystem::Write(int file, const void* data, std::size_t n, Error* error) {
  const allocation_faults::Shield shield;  // the real calls allocate nothing
  Handle* handle = Find(file);
  if (!Use(FsCall::kWrite, handle != nullptr ? handle->name : "", true, error)) return false;
  if (handle == nullptr || !handle->writer) return Fail(error, Error::kOther);
  if (n == 0) return true;
  const std::uint64_t used = UsedBytes();
  std::string& bytes = handle->node->data;
  const std::uint64_t end = handle->position + n;
  const std::uint64_t growth = end > bytes.size() ? end - bytes.size() : 0;
  // Only growth past the current end needs room; overwriting inside the file costs nothing.
  const std::uint64_t room = used < disk_size_ ? disk_size_ - used : 0;
  // A full disk takes what fits, then refuses the rest.
  std::size_t stored = growth <= room ? n : static_cast<std::size_t>(n - (growth - room));
  if (bytes.size() < handle->position + stored) bytes.resize(handle->position + stored);
  bytes.replace(handle->position, stored, static_cast<const char*>(data), stored);
  handle->position += stored;
  handle->node->modified_ns = tree_.Tick();
  if (stored < n) return Fail(error, Error::kOther);
  return true;
}

bool FakeFileSystem::Sync(int file, Error* error) {
  const allocation_faults::Shield shield;  // the real calls allocate nothing
  Handle* handle = Find(file);
  if (!Use(FsCall::kSync, handle != nullptr ? handle->name : "", true, error)) return false;
  // No bytes are buffered, so a sync has nothing to do beyond refusing an unknown handle.
  return handle != nullptr || Fail(error, Error::kOther);
}

// Neither counted nor logged, so the fault plan cannot fail it; device is always 1, as in
// StatName.
bool FakeFileSystem::Stat(int file, FileStat* stat, Error* error) {
  Handle* handle = Find(file);
  if (handle == nullptr) return Fail(error, Error::kOther);
  stat->kind = FileStat::Kind::kFile;
  stat->size = handle->node->data.size();
  stat->device = 1;
  stat->inode = handle->node->inode;
  stat->modified_ns = handle->node->modified_ns;
  return true;
}

// Undoes what the open set. A writer clears the write lock; a reader leaves the readers and, if
// held, also clears the write lock it took.
void FakeFileSystem::Release(Handle& handle) {
  if (handle.writer) {
    handle.node->writer = false;
  } else {
    --handle.node->readers;
    if (handle.held) handle.node->writer = false;
  }
}

bool FakeFileSystem::Close(int file, Error* error) {
  const allocation_faults::Shield shield;  // the real calls allocate nothing
  // A negative number closes with success and is not logged.
  if (file < 0) return true;
  Handle* handle = Find(file);
  if (handle == nullptr) return Fail(error, Error::kOther);
  const bool ok = Use(FsCall::kClose, handle->name, handle->writer, error);
  // The handle goes whatever the close reports.
  Release(*handle);
  handles_.erase(file);
  return ok;
}

bool FakeFileSystem::StatName(const std::string& name, FileStat* stat, Error* error) {
  bool folder_only = false;
  const std::string key = FakeFileTree::Key(name, &folder_only);
  const allocation_faults::Shield shield;  // past the name: no more allocations
  // Stat by name is never counted, so the plan cannot fail it. A folder starts from a fresh
  // FileStat, so fields not set below keep their defaults. Its inode comes from the key, so the
  // same folder gives the same inode each time.
  if (tree_.IsFolder(key)) {
    *stat = FileStat();
    stat->kind = FileStat::Kind::kFolder;
    stat->device = 1;
    stat->inode = std::hash<std::string>()(key) | 1ULL << 63;  // apart from the files
    return true;
  }
  std::shared_ptr<FakeNode> node = tree_.Find(key);
  if (node == nullptr || folder_only) return Fail(error, Error::kNotFound);
  stat->kind = FileStat::Kind::kFile;
  stat->size = node->data.size();
  stat->device = 1;
  stat->inode = node->inode;
  stat->modified_ns = node->modified_ns;
  return true;
}

bool FakeFileSystem::CreateFolder(const std::string& name, Error* error) {
  const std::string key = FakeFileTree::Key(name);
  const allocation_faults::Shield shield;  // past the name: no more allocations
  // A name taken by a folder or a file is kExists. The parent must already be a folder, since only
  // one level is created.
  if (tree_.IsFolder(key) || tree_.Find(key) != nullptr) return Fail(error, Error::kExists);
  if (!tree_.IsFolder(FakeFileTree::ParentOf(key))) return Fail(error, Error::kNotFound);
  tree_.AddFolder(key);
  return true;
}

bool FakeFileSystem::RenameNoReplace(const std::string& from, const std::string& to, Error* error) {
  const std::string from_key = FakeFileTree::Key(from);
  const std::string to_key = FakeFileTree::Key(to);
  if (!Use(FsCall::kRename, from_key, false, error)) return false;
  const allocation_faults::Shield shield;  // past the names: no more allocations
  std::shared_ptr<FakeNode> node = tree_.Find(from_key);
  if (node == nullptr)
    return Fail(error, tree_.IsFolder(from_key) ? Error::kOther : Error::kNotFound);
  // Unlike RenameReplace, any target name already in use fails with kExists, whether it is a file
  // or a folder.
  if (tree_.IsFolder(to_key) || tree_.Find(to_key) != nullptr) return Fail(error, Error::kExists);
  if (!tree_.IsFolder(FakeFileTree::ParentOf(to_key))) return Fail(error, Error::kNotFound);
  tree_.Unlink(from_key);
  tree_.Link(to_key, node);
  return true;
}

// Deletes only the name. Open handles keep the node, so the file stays readable and counts toward
// the disk until they close.
bool FakeFileSystem::DeleteFile(const std::string& name, Error* error) {
  const std::string key = FakeFileTree::Key(name);
  if (!Use(FsCall::kUnlink, key, false, error)) return false;
  const allocation_faults::Shield shield;  // past the names: no more allocations
  if (tree_.IsFolder(key)) return Fail(error, Error::kOther);
  if (tree_.Find(key) == nullptr) return Fail(error, Error::kNotFound);
  tree_.Unlink(key);
  return true;
}

// True only when a file of that name exists; a folder or an absent name gives false.
bool FakeFileSystem::MayWrite(const std::string& name) {
  return tree_.Find(FakeFileTree::Key(name)) != nullptr;
}

void FakeFileSystem::AddFolder(const std::string& name) {
  std::string key = FakeFileTree::Key(name);
  std::vector<std::string> missing;
  // Climbs until it meets a folder; the root always is one, so the loop stops. Creation then runs
  // top down: /a/b with only / present adds /a, then /a/b.
  for (; !tree_.IsFolder(key); key = FakeFileTree::ParentOf(key)) missing.push_back(key);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) tree_.AddFolder(*it);
}

void FakeFileSystem::AddFile(const std::string& name, const std::string& bytes) {
  const std::string key = FakeFileTree::Key(name);
  AddFolder(FakeFileTree::ParentOf(key));
  // Unlinked first, so the new file gets a new node and inode while handles on the old one keep
  // its bytes.
  tree_.Unlink(key);
  tree_.Create(key)->data = bytes;
}

bool FakeFileSystem::Has(const std::string& name) const {
  return tree_.Find(FakeFileTree::Key(name)) != nullptr;
}

std::string FakeFileSystem::Contents(const std::string& name) const {
  std::shared_ptr<FakeNode> node = tree_.Find(FakeFileTree::Key(name));
  return node == nullptr ? std::string() : node->data;
}

void FakeFileSystem::ChangeFile(const std::string& name, const std::string& bytes) {
  std::shared_ptr<FakeNode> node = tree_.Find(FakeFileTree::Key(name));
  if (node == nullptr) return;
  node->data = bytes;
  node->modified_ns = tree_.Tick();
}
