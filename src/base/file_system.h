// Files by name on the system: opening, kinds, identity, probes, removing,
// renaming, syncing and permissions. Every file is opened in binary mode and
// is not inherited by the programs the run starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/file_error.h"
#include "base/stream_text.h"

// Opens path in binary mode with "r", "w" or "a"; a null file and why when it
// cannot be opened, a folder included.
FileResult<FileHandle> OpenFile(const std::string& path, const char* mode);

// Opens path for reading as OpenFile(path, "r") does, but refuses a device
// (/dev/zero, NUL), which could be read for ever, as not a regular file. A
// pipe or a FIFO is taken.
FileResult<FileHandle> OpenForReading(const std::string& path);

// What OpenInPlace opened, and whether the open made the file.
struct OpenedFile {
  FileHandle file;
  bool created = false;
};

// Opens path for reading and writing without emptying it, creating it when
// nothing stands there, and refuses what could make the open or writes wait.
FileResult<OpenedFile> OpenInPlace(const std::string& path);

// Empties the open file where it stands, so that it keeps its owner, group,
// mode, access list and extended attributes, and a reader following it sees
// what is written next; a device is left as it is.
FileError EmptyInPlace(std::FILE* file);

// Opens path for writing with nothing in it: OpenInPlace, then EmptyInPlace.
FileResult<FileHandle> OpenForWriting(const std::string& path);

// Whether path names the open file now, by its identity.
bool NamesOpenFile(const std::string& path, std::FILE* file);

// Takes the lock that runs sharing the regular file wait on (a write lock of
// one byte far past any content, so that readers are not held: F_OFD_SETLK
// on POSIX, LockFileEx on Windows), waiting for another holder no longer
// than wait. Refused as kHeldByAnotherRun past it; no failure for a device,
// or where the file system takes no lock. The lock goes with the file's
// close.
FileError LockForRun(std::FILE* file, std::chrono::milliseconds wait);

// Lets go of the lock LockForRun took, before the file is closed.
void UnlockForRun(std::FILE* file);

// Removes the name path of the open file while it is still open (and so
// still locked); nothing when path names another file by now.
FileError RemoveOpenFile(const std::string& path, std::FILE* file);

// Creates path and opens it for writing, failing when anything stands there,
// a symbolic link included; nothing is left behind on failure. With
// permissionsOf naming an existing file, the new file is made with no
// permission that file lacks: on POSIX its owner's bits only, the rest for
// CopyRights to give once the file has that file's owner and group; on
// Windows with its access list. Otherwise it has the permissions a plain
// create gives.
FileResult<FileHandle> CreateExclusive(const std::string& path,
                                       const std::string& permissionsOf = {});

// Whether a program that the run starts would be handed file.
bool ReachesChildren(std::FILE* file);

// A file for reading and writing that no name reaches and that is gone with
// its close: room for text the run makes from a file before it reads it.
FileResult<FileHandle> OpenScratchFile();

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

// Whether a and b, neither of which names anything yet, would name one new
// file: the same last name, byte for byte, in the same existing folder.
bool SameFileToCome(const std::string& a, const std::string& b);

// Whether path, where nothing stands yet, leads to the file toCome once that
// file is made: the same file to come (SameFileToCome), or a symbolic link
// to one.
bool LeadsToFileToCome(const std::string& path, const std::string& toCome);

// The folder part of path, its last separator kept; empty for a bare name,
// which lives in the current folder. On POSIX only the slash separates, so
// that my\log.txt is a name like any other; on Windows the backslash, the
// slash and a drive's colon do.
std::string FolderOf(const std::string& path);

// A path that names this process's own executable file for SameFile; none
// when the system cannot say.
std::optional<std::string> OwnExecutablePath();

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

// Gives the open file the permissions of the existing file at from, through
// the open file and not its name.
FileError CopyPermissions(const std::string& from, std::FILE* file);

// Gives the open file, through it and not its name, the rights of the
// existing file at from: on POSIX its owner and group where the process may,
// its permissions and exactly its access list (none when it has none, so that
// no list inherited from the folder lets more in); on Windows its
// discretionary access list. With copyOf, for a file made from from that
// replaces the one at copyOf: on POSIX, where from has no access list, only
// the permissions both files have, and the owner's write, so that the new
// file can in turn be replaced. A failure when from's access list cannot be
// given (on POSIX also read): the file would let in whom from keeps out.
FileError CopyRights(const std::string& from, std::FILE* file,
                     const std::optional<std::string>& copyOf = std::nullopt);

// Gives the open file what else the user set on the existing file at from,
// where the process may: on POSIX its extended attributes but the access list
// (CopyRights gives that), on Windows its read-only, hidden, system, archive
// and not-indexed attributes.
void CopyAttributes(const std::string& from, std::FILE* file);
