// Start-up: the install directory, the default debug log and its banner.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/debug_log.h"
#include "base/file_error.h"
#include "base/stream_text.h"
#include "driver/run_files.h"

// The directory part of an invocation name: everything up to and including
// its last separator ("\" or "/" on every platform). Leading separators are
// kept, later runs of separators collapse to one; a name without separator
// gives the empty string (the current directory), a lone drive prefix "X:"
// gives "X:".
std::string InstallDirectory(std::string_view invocationName);

// The folder of the run's files, as ZELKPATH holds it: the folder that
// ZELKRUN_HOME names when its value (home) is set and not empty, with
// separator at its end; else the directory part of the invocation name
// (ToDoFilePath).
std::string ChooseInstallDirectory(const char* argv0, const std::optional<std::string>& home,
                                   char separator);

// Replaces *files_path by its directory part.
void ToDoFilePath(std::string* files_path);

// Sets ZELKPATH and debugFilePath from ZELKRUN_HOME or argv[0]. A
// ZELKRUN_HOME that names no folder ends the run with status 1 and a line on
// standard error, before any file is opened.
void SetInstallPaths(const char* argv0);

// The run's files that the to-do table does not name, once SetInstallPaths
// has set where they are: the to-do file at toDoPath, and logPath as the log
// in use and the default log.
RunPaths InstallFiles(const std::optional<std::string>& toDoPath, const std::string& logPath);

// Opens the default log at path for this run alone (OpenLogForRun), emptied
// where it stands; a file of another role among roles (the to-do file, the
// configuration, ...) is refused and left as it is.
FileResult<FileHandle> OpenDefaultLog(const std::string& path, const FileRoles& roles);

// Sets ZELKPATH and debugFilePath from argv[0] and opens the default debug log
// at logLevel with its banner; reports on standard output and gives the log
// not open (tracing off) when it cannot be opened, is one of the run's other
// files (the to-do file at toDoPath among them), or another run holds it past
// the wait.
DebugLog StartUp(const char* argv0, int logLevel, const std::optional<std::string>& toDoPath);

// Writes the banner and the first lines of a run's trace to the console
// trace, for a run that opens no log.
void StartConsoleTrace(DebugLog* console);

// The to-do path, argv[toDoIndex]; ends the run with the usage text when argv
// holds nothing there.
std::string RequireToDoArgument(int argc, char* argv[], int toDoIndex);
