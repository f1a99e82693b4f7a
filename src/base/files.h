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
