// Rebuilding the scrambled configuration file from the configure block.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/replace_file.h"
#include "maintenance/configure_block.h"

// Replaces the configuration file (configFilePath, or the default location
// when it is absent or cannot be written) by the scrambled lines of the first
// configure block of the to-do file at toDoPath. A target that is one of roles,
// the run's files, in a role other than a configuration's counts as one that
// cannot be written. The old file stays as it was unless the new one was
// written whole. Gives the run's end when the rebuild cannot be done, once
// the reason is on standard error and in the log.
Fatal Reconfig(DebugLog* log, const std::optional<std::string>& configFilePath,
               const FileRoles& roles, const std::string& toDoPath);

// The configuration file a rebuild replaces: configFilePath when it is given
// and can be replaced, the default location otherwise.
struct RebuildTarget {
  std::optional<std::string> refused;  // configFilePath, when it cannot be replaced
  FileError refusedError;              // why refused cannot be replaced
  std::string path;  // the target taken, or the default that cannot be replaced either
  bool isDefault = false;
  bool replaceable = false;
  FileError error;  // why path cannot be replaced, when not replaceable
};

// Chooses the target as the rebuild does. With pending, the replacement of
// the chosen target is begun there; without, nothing is created and the
// choice is told by CanReplace.
RebuildTarget ChooseRebuildTarget(const std::optional<std::string>& configFilePath,
                                  const FileRoles& roles, PendingFile* pending);

// The lines of the trace and standard error that tell the choice, as the
// rebuild writes them; the run's end when neither target can be replaced.
Fatal ReportRebuildTarget(DebugLog* log, const RebuildTarget& target);

// The lines of the to-do file at toDoPath from the first line that reads
// "configure" up to the first "ENDconfigure" after it: all that the block is
// found in, and no line held that the rebuild has no use for. Empty when
// there is no block; *configureLine is then the number, from 1, of the
// "configure" line in the file. A failure when the file cannot be read so
// far: a block cut short by a read error would pass for the whole one.
FileError ReadConfigureBlock(const char* toDoPath, std::vector<std::string>* lines,
                             int* configureLine);

// Tells on standard error that line fileLine of the to-do file at toDoPath,
// a line of its configure block, cannot be stored, and why.
void ReportUnstorableLine(const char* toDoPath, int fileLine, LineFault fault);

// Tells, as the rebuild does, that the to-do file cannot be read again, and
// gives the run's end.
Fatal ReportUnreadableToDo(DebugLog* log, const char* toDoPath, const FileError& error);
