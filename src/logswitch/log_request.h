// Which logfile row of the to-do table asks for the debug log to move,
// whether the name it gives is the log already in use, and whether the run
// may write it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/file_error.h"
#include "base/file_roles.h"
#include "tables/row_table.h"

// Index of the logfile row that decides where the debug log goes: the first
// logfile row that has a name in field 1. A logfile row without one names no
// file and is passed over. None when there is no such row. Only the first
// rowCount rows of toDoTable are looked at.
std::optional<std::size_t> ActingLogFileRow(const RowTable& toDoTable, std::int64_t rowCount);

// Whether name is the bare DEBUGFILE name or names, by identity, the existing
// file at logPath (for a dry run, logToCome).
bool NamesLogInUse(const std::string& name, const std::string& logPath,
                   const std::optional<std::string>& logToCome = std::nullopt);

// What the acting logfile row of a to-do table asks of the debug log, as the
// switch takes it: the one answer that the run acts on and the dry run reports.
struct LogSwitchRequest {
  std::size_t row = 0;         // the acting logfile row (ActingLogFileRow)
  std::string name;            // the file that row names
  bool namesLogInUse = false;  // the log at logPath itself, which the switch keeps
  FileError refusal;           // why the file would not open (WouldOpenLogForRun) or is
                               // one of the run's in another role
};

// The request of the first rowCount rows of toDoTable, with the log in use at
// logPath (for a dry run, logToCome: the default log the run would make) and
// the run's files in roles; none when no row asks for a switch, and the log
// stays.
std::optional<LogSwitchRequest> CheckLogSwitch(const RowTable& toDoTable, std::int64_t rowCount,
                                               const FileRoles& roles, const std::string& logPath,
                                               const std::optional<std::string>& logToCome);
