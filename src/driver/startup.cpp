#include "driver/startup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/console_text.h"
#include "base/fatal.h"
#include "base/file_error.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "base/system_paths.h"
#include "base/zelkrun_home.h"
#include "logswitch/log_file.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_file.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The folder of the run's files named by ZELKRUN_HOME must be there: a run
// that made its files elsewhere, or nowhere, would lose them.
void RequireHomeFolder(const std::string& variable) {
  if (IsDirectory(variable)) return;
  const FileResult<FileKind> kind = KindOfFile(variable);
  const FileError error = kind.value == FileKind::kNothing && !kind.error.failed()
                              ? SystemError(ENOENT)
                              : SystemError(ENOTDIR);
  ReportFileFailure("using the folder that ZELKRUN_HOME names", variable, error);
  std::exit(1);
}

void WriteBanner(DebugLog* log) {
  LogAlways(log, "\n ------------------------------------------------------------------------\n");
  LogAlways(log, " %s\n", kVersionText);
  LogAlways(log, " Zelkrun is a program designed to launch the ZELK clients/applications.\n");
  LogAlways(log, " Released December 2026, maintained by the ZELK client team.\n");
  LogAlways(log, " ------------------------------------------------------------------------\n\n");
}

}  // namespace

RunPaths InstallFiles(const std::optional<std::string>& toDoPath, const std::string& logPath) {
  return RunPaths{toDoPath, DefaultConfigPath(), logPath,
                  logPath,  DecodedCopyPath(),   OwnExecutablePath()};
}

FileResult<FileHandle> OpenDefaultLog(const std::string& path, const FileRoles& roles) {
  return OpenLogForRun(path, roles, {FileRole::kDebugLog});
}

std::string InstallDirectory(std::string_view invocationName) {
  std::size_t last = invocationName.find_last_of("\\/");
  if (last == std::string_view::npos) {
    return HasDrivePrefix(invocationName) ? std::string(invocationName.substr(0, 2)) : "";
  }
  std::string directory;
  std::size_t pos = 0;
  // A root or UNC prefix is part of the path.
  while (pos <= last && IsSeparator(invocationName[pos]))
    directory.push_back(invocationName[pos++]);
  for (; pos <= last; ++pos) {
    char c = invocationName[pos];
    // directory is never empty here: it holds either the leading separators or, when there are
    // none, the first character, which is then no separator. Of a mixed run the first separator
    // stays, so "C:\Tools/\zelkrun.exe" gives "C:\Tools/".
    if (IsSeparator(c) && IsSeparator(directory.back())) continue;
    directory.push_back(c);
  }
  return directory;
}

void ToDoFilePath(std::string* files_path) {
  // Taken before the assignment below, which overwrites the name it is cut from.
  std::string directory = InstallDirectory(*files_path);
  *files_path = AllocString(directory.size() + 1,
                            "Insufficient memory available for files_path in ToDoFilePath.");
  files_path->assign(directory);
}

std::string ChooseInstallDirectory(const char* argv0, const std::optional<std::string>& home,
                                   char separator) {
  if (std::optional<std::string> folder = HomeFolder(home, separator)) return *folder;
  std::string directory =
      AllocString(LINE_MAX_CHARS + 1, "Insufficient memory available for ZELKPATH in main.");
  directory.assign(argv0 != nullptr ? argv0 : "");
  ToDoFilePath(&directory);
  return directory;
}

void SetInstallPaths(const char* argv0) {
  // The one place where the run reads its environment.
  const std::optional<std::string> home = EnvironmentVariable(kHomeVariable);
  zelkrunHomeGiven = home.has_value() && !home->empty();
  if (zelkrunHomeGiven) RequireHomeFolder(*home);
  ZELKPATH = ChooseInstallDirectory(
      argv0, home, static_cast<char>(std::filesystem::path::preferred_separator));
  debugFilePath =
      AllocString(LINE_MAX_CHARS + 1, "Insufficient memory available for debugFilePath in main.");
  debugFilePath.append(ZELKPATH).append(DEBUGFILE);
}

DebugLog StartUp(const char* argv0, int logLevel, const std::optional<std::string>& toDoPath) {
  SetInstallPaths(argv0);
  // A log that could hold the run (a FIFO without a reader) is one that
  // cannot be opened, and so is one of the run's other files: the to-do file
  // named as the default log is read, not emptied. The log's own name is
  // passed over by the open, as its own role.
  const FileRoles roles =
      RunFileRoles(InstallFiles(toDoPath, debugFilePath), RowTable(), std::nullopt);
  FileResult<FileHandle> opened = OpenDefaultLog(debugFilePath, roles);
  if (!opened.value) {
    ConsolePrint(stdout, " Cannot open default debug file '%s' for writting.\n",
                 debugFilePath.c_str());
    ConsolePrint(stdout, " argv[0] = '%s'.\n", argv0 != nullptr ? argv0 : "(null)");
    ConsolePrint(stdout, " ZELKPATH = '%s'.\n", ZELKPATH.c_str());
    ConsolePrint(stdout, " DEBUGFILE = '%s'.\n", DEBUGFILE);
    ReportFileFailure("opening the debug log", debugFilePath, opened.error);
    ReportHomeHint(debugFilePath, opened.error);
    // Still the debug log's file, which may be another run's live log: no
    // write of this run may take it in another role.
    return LogNotOpen(debugFilePath);
  }
  DebugLog log = FileLog(std::move(opened.value), logLevel, debugFilePath);
  WriteBanner(&log);
  LogAlways(&log, " Inside main.\n");
  LogAlways(&log, "\n Using debug file = '%s'.\n\n", debugFilePath.c_str());
  return log;
}

void StartConsoleTrace(DebugLog* console) {
  WriteBanner(console);
  LogAlways(console, " Inside main.\n");
  LogAlways(console,
            "\n Dry run: the debug file '%s' is left as it is; the trace follows here.\n\n",
            debugFilePath.c_str());
}

std::string RequireToDoArgument(int argc, char* argv[], int toDoIndex) {
  if (argc > toDoIndex && argv[toDoIndex] != nullptr) return argv[toDoIndex];
  PrintUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "zelkrun");
}
