// Files as the program handles them: every file is opened in binary mode, and
// the Windows text form (CR LF line ends, Ctrl-Z ending the data) is read and
// written explicitly, so that every platform gives the same bytes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file that is closed when its owner lets go of it.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens path (UTF-8) in binary mode with "r", "w" or "a"; null when it cannot be opened.
// A directory never counts as an opened file.
FileHandle OpenFile(const std::string& path, const char* mode);

// Flushes and closes file. False when any write to it failed, or the flush or
// the close did: fclose alone can report success after a failed write.
bool CloseChecked(FileHandle file);

// Reads the next line of Windows text from file into text: characters up to and
// including the next line feed, at most maxChars of them. A CR directly before
// a LF reads as that LF; a Ctrl-Z byte ends the data and stays unread, so
// every later read ends too. False when not one character could be read.
bool ReadTextLine(std::FILE* file, std::size_t maxChars, std::string& text);

// Writes text with every LF stored as CR LF. False when the write failed.
bool WriteText(std::FILE* file, const std::string& text);

// Windows only: the one conversion between the program's UTF-8 and the
// system's UTF-16.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// Creating and replacing files

// What stands at a path once symbolic links are followed. Found without
// opening anything, so that a FIFO or a device is never waited on.
enum class FileKind { kNothing, kRegular, kOther };
FileKind KindOfFile(const std::string& path);

// Creates path and opens it for writing in binary mode, in one step that fails
// when anything stands there, a symbolic link included: what is there is never
// opened, emptied or followed. The descriptor is not inherited by children.
// Null when something is there or path cannot be created.
FileHandle CreateExclusive(const std::string& path);

// Hands what has been written to file to the device, so that a rename that
// follows never shows a name with data still missing. False when that failed.
bool SyncToDevice(std::FILE* file);

// Gives file the permission bits of the existing file at from and, where the
// process may, its owner and group. What cannot be given is left as created.
void TakeOwnership(const std::string& from, std::FILE* file);

// The number of names (hard links) of the existing file at path; 1 when it
// cannot be told.
unsigned LinkCount(const std::string& path);

// Whether the existing regular file at path could be opened for writing. It is
// opened for appending without waiting, which neither empties nor creates it.
bool CanOpenForWriting(const std::string& path);
