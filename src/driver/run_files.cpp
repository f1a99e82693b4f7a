#include "driver/run_files.h"

#include "base/file_system.h"
#include "base/globals.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_file.h"
#include "tables/todo_rows.h"

std::string LogInUsePath(const DebugLog& log) {
  if (log.console) return debugFilePath;
  return log.stream != nullptr ? log.path : std::string();
}

FileRoles RunFileRoles(const char* toDoPath, const RowTable& toDoTable,
                       const std::optional<std::string>& configFilePath,
                       const std::string& logPath) {
  FileRoles roles;
  AddRole(&roles, FileRefusal::kToDoFileRole, toDoPath != nullptr ? toDoPath : "");
  // Every file a configfile row names is read as the configuration at the
  // start rows after it, and the last one is the rebuild's target.
  for (std::int32_t i : toDoTable.keywordRows) {
    const TableRow& row = toDoTable[static_cast<std::size_t>(i)];
    if (IsRowOfKind(row, kConfigFileKeyword) && row.paramCount >= 2) {
      AddRole(&roles, FileRefusal::kConfigFileRole, std::string(row.params[1]));
    }
  }
  if (configFilePath.has_value()) AddRole(&roles, FileRefusal::kConfigFileRole, *configFilePath);
  AddRole(&roles, FileRefusal::kDefaultConfigRole, DefaultConfigPath());
  AddRole(&roles, FileRefusal::kDebugLogRole, logPath);
  AddRole(&roles, FileRefusal::kDecodedCopyRole, DecodedCopyPath());
  AddRole(&roles, FileRefusal::kExecutableRole, OwnExecutablePath());
  return roles;
}
