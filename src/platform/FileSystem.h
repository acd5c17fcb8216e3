// The file system as the system sees it: every open, read, write, rename and delete of the
// run goes through one FileSystem, handed to the objects that need it where they are made.
// The program uses the POSIX one (Default()); tests hand in an in-memory fake that can fail
// any call.
//
// A file system takes names in one character set, Names() (the run's: CP932 until the
// settings name another); an implementation converts them for the operating system. A run
// that learns its set later goes on with WithNames(set). Open files are small integer
// handles of the implementation (kNoFile for none). Every call that can fail returns false
// (or kNoFile) and, when error is not null, stores why it failed there; a call never
// touches *error when it succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Charset;

/// What stat tells about a file.
struct FileStat {
  enum class Kind { kFile, kFolder, kOther };
  Kind kind = Kind::kOther;
  std::uint64_t size = 0;
  /// Two names with equal device and inode are the same file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  /// Last modification, in nanoseconds since the epoch.
  std::int64_t modified_ns = 0;
};

class FileSystem {
 public:
  /// Why a call failed.
  enum class Error { kNone, kSharing, kNotFound, kExists, kUnsupported, kOther };
  static constexpr int kNoFile = -1;

  /// The operating system's file system, taking names in the character set names.
  static FileSystem& Default(const Charset& names);

  virtual ~FileSystem() = default;

  /// The character set of the names this file system takes and gives.
  virtual const Charset& Names() const = 0;
  /// The file system over the same files that takes names in names.
  virtual FileSystem& WithNames(const Charset& names) = 0;

  /// Opens an existing file for reading with a shared lock: others may read it, nobody may
  /// write it. A lock conflict is kSharing; a folder is kOther.
  virtual int OpenShared(const std::string& name, Error* error) = 0;
  /// Opens a file for writing with an exclusive lock, taken before the file is truncated,
  /// so that a file in use is never emptied. With create_new the file must not exist yet
  /// (kExists).
  virtual int CreateExclusive(const std::string& name, bool create_new, Error* error) = 0;
  /// Reads up to n bytes; *got is 0 at the end of the file.
  virtual bool Read(int file, void* buffer, std::size_t n, std::size_t* got, Error* error) = 0;
  /// Writes all n bytes; a short write (a full disk) is a failure.
  virtual bool Write(int file, const void* data, std::size_t n, Error* error) = 0;
  /// Makes the file's data durable on the disk.
  virtual bool Sync(int file, Error* error) = 0;
  /// What the open file is now.
  virtual bool Stat(int file, FileStat* stat, Error* error) = 0;
  /// Releases the handle (also when the close fails). A failure can report a write error
  /// that surfaced only now, so a writer must not ignore it.
  virtual bool Close(int file, Error* error) = 0;

  /// What the name is (links followed); false when it cannot be reached.
  virtual bool StatName(const std::string& name, FileStat* stat, Error* error) = 0;
  /// Creates one folder; its parent must exist. kExists when the name is taken.
  virtual bool CreateFolder(const std::string& name, Error* error) = 0;
  /// Renames without ever replacing an existing target (kExists).
  virtual bool RenameNoReplace(const std::string& from, const std::string& to, Error* error) = 0;
  /// Removes a file's name; open handles keep working.
  virtual bool DeleteFile(const std::string& name, Error* error) = 0;
  /// True when this process may write the existing file (its permissions and attributes
  /// allow it); false for a read-only or immutable file and for a name that cannot be
  /// reached.
  virtual bool MayWrite(const std::string& name) = 0;

  // Working a file in place.

  /// Opens an existing regular file for reading and holds it exclusively: nobody may read
  /// or write it until the handle is closed (kSharing on a conflict). A file this process
  /// may not write is held as OpenShared holds it. Anything but a regular file is kOther.
  virtual int OpenHeld(const std::string& name, Error* error) = 0;
  /// The full name with the symlinks of its last part followed to the name they lead to (a
  /// relative target counts from the link's folder); the full name itself when it is no
  /// symlink, when a link leads nowhere, or after too many links. Symlinked folders stay.
  virtual std::string FinalTarget(const std::string& name) = 0;
  /// Renames from over to in one step, replacing to when it exists: whoever opens to finds
  /// either the former file or the new one, never none or a part.
  virtual bool RenameReplace(const std::string& from, const std::string& to, Error* error) = 0;

  /// Swaps the names of two existing files in one step: whoever opens either name finds
  /// one of the two files, never none. kUnsupported when the file system cannot do it.
  virtual bool RenameExchange(const std::string& a, const std::string& b, Error* error) = 0;

  // Built on the calls above.

  /// A regular file (or a link to one).
  bool FileExists(const std::string& name);
  /// A folder (or a link to one).
  bool DirectoryExists(const std::string& name);
  /// Creates the folder and every missing parent. True when the folder exists afterwards.
  bool ForceDirectories(const std::string& name, Error* error = nullptr);
  /// Same full path text, or both exist and are the same file (device and inode).
  bool SameFile(const std::string& a, const std::string& b);
  /// True when both are one name of one file: the same full path, or names that lead
  /// through symlinks (of the file or of its folders) to one name in one folder. Hard links
  /// are different names of one file.
  bool SameName(const std::string& a, const std::string& b);
  /// The device and inode of an existing name (links followed).
  bool FileIdentity(const std::string& name, std::uint64_t* device, std::uint64_t* inode);
  /// Size of the open file in bytes, or -1.
  std::int64_t Size(int file);
  /// Every byte of the file name into *bytes (opened for shared reading). False (with
  /// *bytes empty) when it cannot be opened or read. The file is closed in every case, also
  /// when memory for the bytes runs short (std::bad_alloc is passed on).
  bool ReadWholeFile(const std::string& name, std::string* bytes);
};
