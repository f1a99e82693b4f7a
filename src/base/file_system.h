// Files by name on the system: opening, kinds, identity, probes, removing,
// renaming, syncing and permissions. Every file is opened in binary mode and
// is not inherited by the programs the run starts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/file_error.h"
#include "base/stream_text.h"

// Opens path in binary mode with "r", "w" or "a"; a null file and why when it
// cannot be opened, a folder included.
FileResult<FileHandle> OpenFile(const std::string& path, const char* mode);

// Opens path for writing as OpenFile(path, "w") does, but refuses what could
// make the open or the writes wait (a FIFO, a socket, a pipe) instead of
// waiting on it.
FileResult<FileHandle> OpenForWriting(const std::string& path);

// Creates path and opens it for writing, failing when anything stands there,
// a symbolic link included; nothing is left behind on failure. With
// permissionsOf naming an existing file, the new file is made with no
// permission that file lacks: on POSIX its owner's bits only, the rest for
// CopyPermissions to give once the file has that file's owner and group.
// Otherwise it has the permissions a plain create gives.
FileResult<FileHandle> CreateExclusive(const std::string& path,
                                       const std::string& permissionsOf = {});

// Whether the platform empties the file at path by making it anew rather than
// where it stands (RemakeEmpty): on Linux, for a plain file of one name that
// the process owns; never on Windows.
bool EmptiesByRemaking(const std::string& path);

// Removes the plain file at path and opens a new empty one of its name, with
// its permissions and group; null when it could not, the name then holding the
// old file or nothing.
FileHandle RemakeEmpty(const std::string& path);

// Whether a program that the run starts would be handed file.
bool ReachesChildren(std::FILE* file);

// The size in bytes of file when it is open on a regular file; nothing for a
// pipe, a device or a console, or when the size cannot be told.
std::optional<std::uint64_t> RegularFileSize(std::FILE* file);

// What stands at a path once symbolic links are followed, found without
// opening anything; a symbolic link to nothing is kOther, refused as
// kDanglingLink, and what cannot be looked at is kOther with the reason.
enum class FileKind { kNothing, kRegular, kOther };
FileResult<FileKind> KindOfFile(const std::string& path);

// The kind of a path where nothing is found once links are followed, by
// whether its own name is there (a link to nothing).
FileResult<FileKind> KindOfMissing(bool nameIsThere);

// Whether path names an existing folder (or a link to one).
bool IsDirectory(const std::string& path);

// Whether a and b name one and the same existing file, by its identity
// whatever their spellings; false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// A path that names this process's own executable file for SameFile; empty
// when the system cannot say.
std::string OwnExecutablePath();

// The number of names (hard links) of the existing file at path; 1 when it
// cannot be told.
unsigned LinkCount(const std::string& path);

// Whether the existing regular file at path could be opened for writing, and
// why not, told without emptying, creating or waiting on it.
FileError CanOpenForWriting(const std::string& path);

// Whether the existing folder at path (the current one when empty) would take
// a new file, told without creating one.
FileError FolderTakesNewFile(const std::string& path);

// Removes the file at path; no failure when nothing is left there afterwards.
FileError RemoveFile(const std::string& path);

// Moves the file at from to the name to in one step, replacing what stands
// there; when it cannot, both names are as they were.
FileError RenameOver(const std::string& from, const std::string& to);

// Hands what has been written to file to the device.
FileError SyncToDevice(std::FILE* file);

// Hands the entries of the folder at path (the current one when empty) to the
// device; no failure where this process has nothing it could hand.
FileError SyncFolder(const std::string& path);

// Gives file the owner and group of the existing file at from, where the
// process may.
void TakeOwner(const std::string& from, std::FILE* file);

// Gives the open file the permissions of the existing file at from, through
// the open file and not its name.
FileError CopyPermissions(const std::string& from, std::FILE* file);
