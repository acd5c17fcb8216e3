/*
 * Stores files as a map from key to shared node, plus a set of folder keys; the root folder exists
 * from construction. Key makes the full path and strips a trailing slash, ParentOf climbs one
 * level, and Create stamps each new node with the next inode and the current Tick.
 */
#include "FakeFileTree.h"

#include <set>

#include "platform/Charset.h"
#include "platform/Path.h"

FakeFileTree::FakeFileTree() { folders_.insert("/"); }

std::string FakeFileTree::Key(const std::string& name, bool* folder_only) {
  // The current folder's bytes as they stand: the fake converts no name.
  std::string key = path::FullPath(name, Charset::Utf8());
  // The root keeps its slash: '/d/x/' becomes '/d/x' with folder_only set, while '/' stays '/'.
  const bool slash = key.size() > 1 && key.back() == '/';
  if (slash) key.pop_back();
  if (folder_only != nullptr) *folder_only = slash;
  return key;
}

std::string FakeFileTree::ParentOf(const std::string& key) {
  std::string::size_type slash = key.rfind('/');
  // A top-level key such as '/d', or one with no slash at all, has the root as its parent.
  if (slash == std::string::npos || slash == 0) return "/";
  return key.substr(0, slash);
}

std::shared_ptr<FakeNode> FakeFileTree::Find(const std::string& key) const {
  auto it = files_.find(key);
  return it == files_.end() ? nullptr : it->second;
}

std::shared_ptr<FakeNode> FakeFileTree::Create(const std::string& key) {
  auto node = std::make_shared<FakeNode>();
  node->inode = next_inode_++;
  node->modified_ns = Tick();
  files_[key] = node;
  return node;
}

std::vector<std::string> FakeFileTree::FileKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, node] : files_) keys.push_back(key);
  return keys;
}

std::vector<std::shared_ptr<FakeNode>> FakeFileTree::Nodes() const {
  std::set<FakeNode*> seen;
  std::vector<std::shared_ptr<FakeNode>> nodes;
  for (const auto& [key, node] : files_) {
    if (seen.insert(node.get()).second) nodes.push_back(node);
  }
  return nodes;
}
