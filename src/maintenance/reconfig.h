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

// The configure block of a to-do file as the rebuild reads it: read once by
// a run, before its launches, for the warnings, the checks and the rebuild.
struct ConfigureBlockRead {
  FileError error;  // the to-do file could not be read again
  // From the line that reads "configure" up to the first "ENDconfigure" after
  // it, or to the file's end; empty when there is no block.
  std::vector<std::string> lines;
  int configureLine = 0;  // the "configure" line's number in the file, from 1
};

// Reads the configure block of the to-do file at toDoPath (ReadConfigureBlock).
ConfigureBlockRead ReadBlockOfToDo(const std::string& toDoPath);

// Replaces configFilePath, or the default location when it is absent, cannot
// be written or is a run's file of another role, by the scrambled first
// configure block of the to-do file, as block holds it read, and lets go of
// its lines; gives the run's end, its reason told, when the rebuild cannot be
// done.
Fatal Reconfig(DebugLog* log, const std::optional<std::string>& configFilePath,
               const FileRoles& roles, const std::string& toDoPath, ConfigureBlockRead* block);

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

// Line blockLine of a configure block that opens at line configureLine of
// its to-do file, named by both numbers, as every message names it:
// "line 5 of the to-do file, line 2 of the configure block", with a capital
// first letter atSentenceStart.
std::string BlockLineName(int configureLine, int blockLine, bool atSentenceStart = false);

// Tells on standard error that line blockLine of the configure block that
// opens at line configureLine of the to-do file at toDoPath cannot be
// stored, and why.
void ReportUnstorableLine(const char* toDoPath, int configureLine, int blockLine, LineFault fault);

// Tells, as the rebuild does, that the to-do file cannot be read again, and
// gives the run's end.
Fatal ReportUnreadableToDo(DebugLog* log, const char* toDoPath, const FileError& error);
