// Files as the program handles them: every file is opened in binary mode, and
// the Windows text form (CR LF line ends, Ctrl-Z ending the data) is read and
// written explicitly, so that every platform gives the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_error.h"

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file that is closed when its owner lets go of it.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens path (UTF-8) in binary mode with "r", "w" or "a"; a null file and why
// when it cannot be opened. A directory never counts as an opened file. The
// file is not inherited by the programs the run starts.
FileResult<FileHandle> OpenFile(const std::string& path, const char* mode);

// Opens path for writing in binary mode with nothing in it, as
// OpenForWriting(path) does (below), failing as it fails. The name never
// shows the old content again once this returns. On Linux a plain file of one name
// that the process owns and may write is removed and made anew with its
// permissions, since ext4 writes a file that was emptied back to the disk
// when it is closed; a link, a device, a file of several names and every
// file on Windows are opened and emptied where they stand.
FileResult<FileHandle> OpenEmptied(const std::string& path);

// Whether a program that the run starts would be handed file: its descriptor
// survives exec on POSIX, its handle is inheritable on Windows.
bool ReachesChildren(std::FILE* file);

// Flushes and closes file. A failure when any write to it failed, or the
// flush or the close did: fclose alone can report success after a failed write.
FileError CloseChecked(FileHandle file);

// Reads the next line of Windows text from file into text: characters up to and
// including the next line feed, at most maxChars of them. A CR directly before
// a LF reads as that LF; a Ctrl-Z byte ends the data and stays unread, so
// every later read ends too. False when not one character could be read.
bool ReadTextLine(std::FILE* file, std::size_t maxChars, std::string& text);

// The size in bytes of file when it is open on a regular file; nothing for a
// pipe, a device or a console, or when the size cannot be told.
std::optional<std::uint64_t> RegularFileSize(std::FILE* file);

// The failure of a C stream call (fwrite, fflush, fclose, ferror) that has
// just failed, as the C library says why.
FileError LastStreamError();

// Writes text with every LF stored as CR LF.
FileError WriteText(std::FILE* file, std::string_view text);

// Windows only: the one conversion between the program's UTF-8 and the
// system's UTF-16, with the rules of base/utf8.h: text that is not valid
// UTF-8 gives an empty wide string, and a lone surrogate keeps its own
// three-byte form.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// Paths where they meet the system. The program holds every path as UTF-8;
// POSIX takes its bytes as they are, Windows takes it as UTF-16. A path that
// is not valid UTF-8 names no file on Windows, where every name is UTF-16: it
// is never turned into another name that might exist, so it cannot be opened,
// created, renamed or compared, and removing it finds nothing.

// The std::filesystem form of path: its bytes on POSIX, its UTF-16 on
// Windows (empty when path is not valid UTF-8 there).
std::filesystem::path PathFromUtf8(const std::string& path);

// The UTF-8 form of path, as the program holds paths.
std::string Utf8FromPath(const std::filesystem::path& path);

// Removes the file at path. No failure when nothing is left there afterwards,
// also when nothing was there to begin with.
FileError RemoveFile(const std::string& path);

// Moves the file at from to the name to in one step, replacing a file that
// stands there. When it cannot, both names are as they were. On Windows the
// move is written through to the device before it returns.
FileError RenameOver(const std::string& from, const std::string& to);

// Hands the entries of the folder at path (the current one when empty) to the
// device, so that a rename in it is not undone by a power cut. No failure
// also where there is nothing this process can hand: a folder it may not open
// for reading, a file system that syncs no folder, Windows (where RenameOver
// writes through).
FileError SyncFolder(const std::string& path);

// Whether path names an existing folder (or a link to one).
bool IsDirectory(const std::string& path);

// Whether a and b name one and the same existing file, by its identity
// (device and inode, or volume and file index) whatever their spellings;
// false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// Creating and replacing files

// What stands at a path once symbolic links are followed. Found without
// opening anything, so that a FIFO or a device is never waited on. What
// cannot be looked at is kOther, with the system's reason. A symbolic link
// that leads to nothing is kOther too, refused as kDanglingLink, on every
// platform: replacing it would lose the link, and following it would create
// a file wherever it points.
enum class FileKind { kNothing, kRegular, kOther };
FileResult<FileKind> KindOfFile(const std::string& path);

// The kind of a path where nothing is found once links are followed:
// kNothing when not even its own name is there, the refused link to nothing
// when the name is a symbolic link (nameIsThere).
FileResult<FileKind> KindOfMissing(bool nameIsThere);

// Creates path and opens it for writing in binary mode, in one step that fails
// when anything stands there, a symbolic link included: what is there is never
// opened, emptied or followed. The descriptor is not inherited by children.
// A null file, and why, when something is there or path cannot be created
// or opened as a stream; a file created for a stream that could not be had
// is removed again.
FileResult<FileHandle> CreateExclusive(const std::string& path);

// Hands what has been written to file to the device, so that a rename that
// follows never shows a name with data still missing.
FileError SyncToDevice(std::FILE* file);

// Gives file the owner and group of the existing file at from, where the
// process may; what cannot be given is left as created.
void TakeOwner(const std::string& from, std::FILE* file);

// Gives the open file the permissions of the existing file at from (on
// Windows, its read-only attribute), through the open file and not its name,
// which another process could have put something else at. A failure when
// from cannot be looked at or the permissions cannot be set.
FileError CopyPermissions(const std::string& from, std::FILE* file);

// The number of names (hard links) of the existing file at path; 1 when it
// cannot be told.
unsigned LinkCount(const std::string& path);

// Whether the existing regular file at path could be opened for writing, and
// why not. It is opened for appending without waiting, which neither empties
// nor creates it.
FileError CanOpenForWriting(const std::string& path);

// Whether the existing folder at path (the current one when empty) would take
// a new file, told without creating one: on POSIX the write and search
// permission the process has there; on Windows only that it is a folder, its
// access list untried.
FileError FolderTakesNewFile(const std::string& path);

// Opens path for writing in binary mode as OpenFile(path, "w") does, creating
// or emptying it, but without ever waiting: what could hold the open or the
// writes (a FIFO, a socket) is refused, also a FIFO that no process reads,
// which an ordinary open would wait on for ever. A device that opens at once
// (/dev/null) is opened. On POSIX the descriptor is not inherited by the
// programs the run starts.
FileResult<FileHandle> OpenForWriting(const std::string& path);

// A path that names this process's own executable file, for telling it by
// its identity (SameFile); empty when the system cannot say.
std::string OwnExecutablePath();
