// The names of the fake file system: folders, and files that point at their contents. A
// file's content (a node) lives as long as a name or an open handle holds it, as on a
// POSIX file system: a file deleted while open stays readable through the handle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// One file's content and its locks.
struct FakeNode {
  std::string data;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  int readers = 0;      // handles holding the shared lock
  bool writer = false;  // a handle holds the exclusive lock
};

class FakeFileTree {
 public:
  /// Starts with the root folder alone.
  FakeFileTree();

  /// The key of a name: its full path with '.', '..' and doubled '/' folded, no trailing
  /// '/' (except the root). *folder_only tells that the name ended with '/'.
  static std::string Key(const std::string& name, bool* folder_only = nullptr);
  /// The folder part of a key ("/" for a name in the root).
  static std::string ParentOf(const std::string& key);

  bool IsFolder(const std::string& key) const { return folders_.count(key) != 0; }
  /// The file of that key, or null.
  std::shared_ptr<FakeNode> Find(const std::string& key) const;
  /// A new empty file under key (which must be free).
  std::shared_ptr<FakeNode> Create(const std::string& key);
  void Link(const std::string& key, std::shared_ptr<FakeNode> node) {
    files_[key] = std::move(node);
  }
  void Unlink(const std::string& key) { files_.erase(key); }
  void AddFolder(const std::string& key) { folders_.insert(key); }
  /// Every file's key, sorted.
  std::vector<std::string> FileKeys() const;
  /// Every file's node, once each.
  std::vector<std::shared_ptr<FakeNode>> Nodes() const;
  /// The next modification time; each call is later than the one before.
  std::int64_t Tick() { return clock_ += 1000; }

 private:
  std::map<std::string, std::shared_ptr<FakeNode>> files_;
  std::set<std::string> folders_;
  std::uint64_t next_inode_ = 100;
  std::int64_t clock_ = 1700000000LL * 1000000000LL;
};
