// Opening a log file for one run: runs at once from one install folder take
// their logs one after the other, as if each ran alone.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/stream_text.h"

// How long a run waits for another run that holds the log it is to write.
inline constexpr std::chrono::seconds kRunLockWait{20};

// Opens the log at path for this run alone and empties it where it stands:
// the file is opened first, locked (LockForRun, waiting no longer than
// kRunLockWait, refused as kHeldByAnotherRun past it), opened again when the
// run that held it has removed its name meanwhile, and checked by identity
// against roles other than own (CheckOpenRole). A refused file is left as it
// was, and one the open made is removed again. The lock is held until the
// log is closed.
FileResult<FileHandle> OpenLogForRun(const std::string& path, const FileRoles& roles,
                                     const std::vector<FileRole>& own);
