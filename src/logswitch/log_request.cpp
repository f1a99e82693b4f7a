#include "logswitch/log_request.h"

#include <filesystem>
#include <system_error>

#include "base/file_system.h"
#include "base/globals.h"
#include "base/system_paths.h"
#include "tables/todo_rows.h"

std::optional<std::size_t> ActingLogFileRow(const RowTable& toDoTable, std::int64_t rowCount) {
  std::span<const TableRow> rows = CountedRows(toDoTable, rowCount);
  // Only a row that begins with a keyword can be a logfile row.
  for (std::int32_t i : toDoTable.keywordRows) {
    const auto index = static_cast<std::size_t>(i);
    if (index >= rows.size()) break;
    if (IsRowOfKind(rows[index], kLogFileKeyword) && rows[index].paramCount >= 2) return index;
  }
  return std::nullopt;
}

namespace {

// The folder part of path, its separator kept; empty for a bare name, which
// lives in the current folder.
std::string FolderOf(const std::string& path) {
  std::size_t folderEnd = path.find_last_of("\\/");
  return folderEnd == std::string::npos ? "" : path.substr(0, folderEnd + 1);
}

}  // namespace

bool NamesLogInUse(const std::string& name, const std::string& logPath) {
  if (name == DEBUGFILE) return true;
  // Identity, not spelling: no way of writing a path can fool it, and a
  // missing file is no log in use.
  return SameFile(name, logPath);
}

std::optional<LogSwitchRequest> CheckLogSwitch(const RowTable& toDoTable, std::int64_t rowCount,
                                               const FileRoles& roles, const std::string& logPath) {
  std::optional<std::size_t> row = ActingLogFileRow(toDoTable, rowCount);
  if (!row) return std::nullopt;
  LogSwitchRequest request;
  request.row = *row;
  request.name = std::string(toDoTable[*row].params[1]);
  // Opening the log in use for writing would empty it.
  request.namesLogInUse = NamesLogInUse(request.name, logPath);
  if (!request.namesLogInUse) {
    request.refusal = CheckRole(roles, request.name, {FileRole::kDebugLog});
    if (!request.refusal.failed()) request.refusal = WouldOpenForWriting(request.name);
  }
  return request;
}

FileError WouldOpenForWriting(const std::string& path) {
  if (IsDirectory(path)) return Refused(FileRefusal::kFolder);
  FileResult<FileKind> kind = KindOfFile(path);
  // A link to nothing is refused by the open, as it would create a file
  // wherever the link leads.
  if (kind.error.refusal == FileRefusal::kDanglingLink) return kind.error;
  if (kind.value == FileKind::kNothing) return FolderTakesNewFile(FolderOf(path));
  std::error_code error;
  std::filesystem::file_type type = std::filesystem::status(PathFromUtf8(path), error).type();
  if (type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::socket) {
    return Refused(FileRefusal::kNotRegular);
  }
  return CanOpenForWriting(path);
}
