// The file system on Linux: handles are file descriptors, names are converted from the
// character set the object was made for to UTF-8 right before the operating system sees
// them; UTF-8 names pass unchanged.
//
// Share modes are open-file-description locks (F_OFD_SETLK) over the whole file: a reader
// holds a shared lock, a writer an exclusive one. OFD locks belong to the open file, not to
// the process, so two opens in one process exclude each other just as two programs do, and
// closing the descriptor releases the lock. A writer opens without O_TRUNC, takes its lock
// and only then truncates, so a file that someone is reading is never emptied.
//
// The names of the standard streams (platform/StandardStreams.h) open the streams the
// program was started with: reading "/dev/stdin" and writing "/dev/stdout" take no lock and
// truncate nothing. A read that a termination signal interrupts (while a pipe or a terminal
// has nothing to give) ends the file there; the run notices the signal at its next abort
// test (platform/TerminationSignals.h).
#pragma once

#include "platform/FileSystem.h"

class PosixFileSystem : public FileSystem {
 public:
  /// Names are in the character set names, which must outlive the object.
  explicit PosixFileSystem(const Charset& names) : names_(names) {}

  const Charset& Names() const override { return names_; }
  /// FileSystem::Default(names).
  FileSystem& WithNames(const Charset& names) override;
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
  bool MayWrite(const std::string& name) override;
  int OpenHeld(const std::string& name, Error* error) override;
  std::string FinalTarget(const std::string& name) override;
  bool RenameReplace(const std::string& from, const std::string& to, Error* error) override;
  bool RenameExchange(const std::string& a, const std::string& b, Error* error) override;

 private:
  // The name as the operating system takes it.
  std::string OsName(const std::string& name) const;

  const Charset& names_;
};
