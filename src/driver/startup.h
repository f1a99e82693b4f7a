// Start-up: the install directory, the default debug log and its banner.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "base/debug_log.h"
#include "base/file_error.h"
#include "base/stream_text.h"

// The directory part of an invocation name: everything up to and including
// its last separator ("\" or "/" on every platform). Leading separators are
// kept, later runs of separators collapse to one; a name without separator
// gives the empty string (the current directory), a lone drive prefix "X:"
// gives "X:".
std::string InstallDirectory(std::string_view invocationName);

// Replaces *files_path by its directory part.
void ToDoFilePath(std::string* files_path);

// Sets ZELKPATH and debugFilePath from argv[0].
void SetInstallPaths(const char* argv0);

// Opens path for writing with nothing in it, failing as OpenForWriting fails;
// the name never shows the old content again. The platform decides whether
// the file is made anew or emptied where it stands (EmptiesByRemaking).
FileResult<FileHandle> OpenLogEmptied(const std::string& path);

// Sets ZELKPATH and debugFilePath from argv[0] and opens the default debug log
// at logLevel with its banner; reports on standard output and gives no log
// (tracing off) when the log cannot be opened.
DebugLog StartUp(const char* argv0, int logLevel);

// Writes the banner and the first lines of a run's trace to the console
// trace, for a run that opens no log.
void StartConsoleTrace(DebugLog* console);

// Ends the run with the usage text when argv holds nothing at toDoIndex, the
// place of the to-do path.
void RequireToDoArgument(int argc, char* argv[], int toDoIndex);
