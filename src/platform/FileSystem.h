// The file system as the system sees it. Names are CP932; they are converted to UTF-8
// here, right before the operating system sees them. Errors follow one convention: a
// false or -1 result, with LastError() telling why.
#pragma once

#include <cstdint>
#include <string>

namespace fs {

/// Why the last failing call of this header failed.
enum class Error { None, Sharing, NotFound, Exists, Other };
Error LastError();

bool FileExists(const std::string& name);       // a regular file (or a link to one)
bool DirectoryExists(const std::string& name);  // a folder (or a link to one)
/// Creates the folder and every missing parent. True when the folder exists afterwards.
bool ForceDirectories(const std::string& name);
/// Renames without ever replacing an existing target.
bool RenameNoReplace(const std::string& from, const std::string& to);
bool DeleteFile(const std::string& name);
/// Same full path text, or both exist and are the same file (device and inode).
bool SameFile(const std::string& a, const std::string& b);
/// The device and inode of an existing name (links followed): two names with equal
/// identities are the same file. False when the name cannot be read.
bool FileIdentity(const std::string& name, std::uint64_t* device, std::uint64_t* inode);

/// Opens an existing file for reading with a shared lock: others may read it, nobody may
/// write it. Returns a descriptor or -1 (LastError() is Sharing on a lock conflict).
int OpenShared(const std::string& name);
/// Opens a file for writing with an exclusive lock, taken before the file is truncated, so
/// that a file in use is never emptied. With create_new the file must not exist yet
/// (LastError() Exists). Returns a descriptor or -1.
int CreateExclusive(const std::string& name, bool create_new);
/// Reads up to n bytes; false on a read error. *got is 0 at the end of the file.
bool Read(int fd, void* buffer, std::size_t n, std::size_t* got);
/// Writes all n bytes; false on an error or a short write.
bool Write(int fd, const void* data, std::size_t n);
/// Flushes the file's data to the disk.
bool Sync(int fd);
/// Size of the open file in bytes, or -1.
std::int64_t Size(int fd);
void Close(int fd);

// Working a file in place.

/// Opens an existing regular file for reading and holds it exclusively: nobody may read or
/// write it while the descriptor is open (LastError() Sharing on a conflict). A file this
/// process may not write is held as OpenShared holds it. Anything but a regular file is
/// refused (LastError() Other). Returns a descriptor or -1.
int OpenHeld(const std::string& name);
/// The name with the symlinks of its last part followed to the name they lead to (a
/// relative target counts from the link's folder); the name itself when it is no symlink,
/// when a link leads nowhere, or after too many links. Symlinked folders are kept.
std::string FinalTarget(const std::string& name);
/// True when both names are one name of one file: the same full path, or names that lead
/// through symlinks (of the file or of its folders) to one name in one folder. Hard links
/// are different names of one file.
bool SameName(const std::string& a, const std::string& b);
/// Renames from over to in one step, replacing to when it exists: whoever opens to finds
/// either the former file or the new one, never none or a part.
bool RenameReplace(const std::string& from, const std::string& to);

}  // namespace fs
