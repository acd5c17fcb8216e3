// An in-memory file system for tests, with the POSIX file system's contract (the share
// locks, rename without replace, deleting an open file) and a way to make any call fail:
// the fault plan fails the nth open, read, write, fsync, rename, unlink or close, or runs
// an action right before it (another program changing a file under a reader); a disk size
// makes writes fail past a byte budget. Every counted call is logged with the file's name.
//
// Names are keys of the tree (full paths, folded), bytes as they stand whatever the character
// set the fake is said to take (Names); a relative name is taken against the process's
// current folder. There are no links, and only files
// are renamed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeFileTree.h"
#include "FaultPlan.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"

class FakeFileSystem : public FileSystem {
 public:
  /// A counted call: its kind, the file's key (for handle calls the name it was opened
  /// under, for a rename the source), and whether the handle writes.
  struct Call {
    FsCall kind;
    std::string name;
    bool writer = false;
  };

  /// CP932 until WithNames says otherwise.
  const Charset& Names() const override { return *names_; }
  /// This fake, taking names of names from now on.
  FileSystem& WithNames(const Charset& names) override {
    names_ = &names;
    return *this;
  }

  int OpenShared(const std::string& name, Error* error) override;
  int CreateExclusive(const std::string& name, bool create_new, Error* error) override;
  bool Read(int file, void* buffer, std::size_t n, std::size_t* got, Error* error) override;
  bool Write(int file, const void* data, std::size_t n, Error* error) override;
  bool Sync(int file, Error* error) override;
  bool Stat(int file, FileStat* stat, Error* error) override;
  bool Close(int file, Error* error) override;
  bool StatName(const std::string& name, FileStat* stat, Error* error) override;
  bool CreateFolder(const std::string& name, Error* error) override;
  bool RenameNoReplace(const std::string& from, const std::string& to, Error* error) override;
  bool DeleteFile(const std::string& name, Error* error) override;
  /// Every file may be written.
  bool MayWrite(const std::string& name) override;
  /// Counted as an open; the handle reads, and neither readers nor writers may join it.
  int OpenHeld(const std::string& name, Error* error) override;
  /// There are no links: the full name.
  std::string FinalTarget(const std::string& name) override;
  /// Counted as a rename.
  bool RenameReplace(const std::string& from, const std::string& to, Error* error) override;
  /// Counted as a rename (of a); kUnsupported after SetExchangeSupported(false).
  bool RenameExchange(const std::string& a, const std::string& b, Error* error) override;

  /// Puts a file with these bytes, creating its missing folders; replaces a file of that
  /// name by a new one (as writing a new file and renaming it over would).
  void AddFile(const std::string& name, const std::string& bytes);
  /// Creates a folder and its missing parents.
  void AddFolder(const std::string& name);
  bool Has(const std::string& name) const;
  /// The file's bytes; "" when there is no such file.
  std::string Contents(const std::string& name) const;
  /// Every file's full name, sorted.
  std::vector<std::string> Files() const { return tree_.FileKeys(); }
  /// Another program rewrites the file in place: same file, new bytes and modification time.
  /// Open readers read the new bytes from their position on.
  void ChangeFile(const std::string& name, const std::string& bytes);
  /// Handles not closed yet.
  int OpenHandles() const { return static_cast<int>(handles_.size()); }

  FaultPlan& Faults() { return plan_; }
  /// Whether RenameExchange works, as on most local file systems (the default), or is
  /// refused as by a file system that cannot swap two names.
  void SetExchangeSupported(bool supported) { exchange_supported_ = supported; }
  /// Writes fail (after storing what fits) once the files together would hold more than
  /// bytes. Files deleted while open count until they are closed.
  void SetDiskSize(std::uint64_t bytes) { disk_size_ = bytes; }
  const std::vector<Call>& Calls() const { return calls_; }

 private:
  struct Handle {
    std::shared_ptr<FakeNode> node;
    std::string name;
    bool writer = false;
    bool held = false;  // a reader that keeps others out (OpenHeld)
    std::uint64_t position = 0;
  };

  // Counts and logs the call; false (with the planned error) when it must fail.
  bool Use(FsCall kind, const std::string& name, bool writer, Error* error);
  /// Opens an existing file for reading; held also keeps every other open out.
  int OpenExisting(const std::string& name, bool held, Error* error);
  Handle* Find(int file);
  std::uint64_t UsedBytes() const;
  void Release(Handle& handle);

  const Charset* names_ = &Charset::Cp932();
  FakeFileTree tree_;
  FaultPlan plan_;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  std::uint64_t disk_size_ = UINT64_MAX;
  bool exchange_supported_ = true;
  std::vector<Call> calls_;
};
