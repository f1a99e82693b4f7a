// The files a run knows, by their roles, for the writes that must take none
// of them in another role.
#pragma once

#include <optional>
#include <string>

#include "base/debug_log.h"
#include "base/file_roles.h"
#include "tables/row_table.h"

// The path of the debug log that log stands for: its file, or for a dry
// run's console trace the default log a run would write; empty when there is
// no log.
std::string LogInUsePath(const DebugLog& log);

// The to-do file at toDoPath; every configuration file named by a configfile
// row of toDoTable, and configFilePath (the one in use after the scan) when
// it is set; the default configuration file; the debug log at logPath; the
// decoded copy; and the executable itself.
FileRoles RunFileRoles(const char* toDoPath, const RowTable& toDoTable,
                       const std::optional<std::string>& configFilePath,
                       const std::string& logPath);
