// Opening a log file for one run: runs at once from one install folder take
// their logs one after the other, as if each ran alone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/file_system.h"
#include "base/stream_text.h"

// How long a run waits for another run that holds the log it is to write.
inline constexpr std::chrono::seconds kRunLockWait{20};

// The first step of OpenLogForRun, taken before anything is opened: what
// stands at path, looked at once, and the refusal it gets there: a name of
// no file (empty) as the system's open refuses it, a folder, a link to
// nothing, a FIFO or a socket (which could make the open or the writes
// wait). What cannot be looked at is left for the open to tell.
FileResult<FileKind> LookAtLogTarget(const std::string& path);

// Whether OpenLogForRun(path) would open the file, told without creating,
// emptying or waiting on anything: its first step (LookAtLogTarget), then
// whether the system would let the existing file be written or the new one
// be made in its folder.
FileError WouldOpenLogForRun(const std::string& path);

// The default log at path that a run would make, for a dry run that makes
// none: path when nothing stands there yet and the run's open would make it
// (WouldOpenLogForRun); none otherwise.
std::optional<std::string> LogToCome(const std::string& path);

// Opens the log at path for this run alone, locked until its close and
// emptied where it stands, refusing a file of another role than own (steps:
// docs/design.md).
FileResult<FileHandle> OpenLogForRun(const std::string& path, const FileRoles& roles,
                                     const std::vector<FileRole>& own);
