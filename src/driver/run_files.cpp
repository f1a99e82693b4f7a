#include "driver/run_files.h"

#include "tables/todo_rows.h"

FileRoles RunFileRoles(const RunPaths& paths, const RowTable& toDoTable,
                       const std::optional<std::string>& configFilePath) {
  FileRoles roles;
  if (paths.toDoFile) AddRole(&roles, FileRole::kToDoFile, *paths.toDoFile);
  // Every file a configfile row names is read as the configuration at the
  // start rows after it, and the last one is the rebuild's target.
  for (std::int32_t i : toDoTable.keywordRows) {
    const TableRow& row = toDoTable[static_cast<std::size_t>(i)];
    if (IsRowOfKind(row, kConfigFileKeyword) && row.paramCount >= 2) {
      AddRole(&roles, FileRole::kConfigFile, std::string(row.params[1]));
    }
  }
  if (configFilePath.has_value()) AddRole(&roles, FileRole::kConfigFile, *configFilePath);
  AddRole(&roles, FileRole::kDefaultConfig, paths.defaultConfig);
  AddRole(&roles, FileRole::kDebugLog, paths.debugLog);
  // A switch whose copy failed keeps the default log, which holds the only
  // whole trace; one that moved it deleted the name, which then names nothing.
  if (paths.defaultLog != paths.debugLog) AddRole(&roles, FileRole::kDebugLog, paths.defaultLog);
  AddRole(&roles, FileRole::kDecodedCopy, paths.decodedCopy);
  if (paths.executable) AddRole(&roles, FileRole::kExecutable, *paths.executable);
  return roles;
}
