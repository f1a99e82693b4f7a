// The files a run knows, by their roles, for the writes that must take none
// of them in another role.
#pragma once

#include <optional>
#include <string>

#include "base/file_roles.h"
#include "tables/row_table.h"

// Where the files of a run that do not depend on the to-do table are.
struct RunPaths {
  std::optional<std::string> toDoFile;  // none before the command line has given one
  std::string defaultConfig;
  std::string debugLog;    // the log in use, also when it is not open (DebugLog::path)
  std::string defaultLog;  // the default log, also when a switch kept it beside the log in use
  std::string decodedCopy;
  std::optional<std::string> executable;  // none when the system cannot name it
};

// The files of paths; every configuration file named by a configfile row of
// toDoTable, and configFilePath (the one in use after the scan) when it is
// set.
FileRoles RunFileRoles(const RunPaths& paths, const RowTable& toDoTable,
                       const std::optional<std::string>& configFilePath);
