#include "logswitch/new_log_file.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/console_text.h"
#include "base/fatal.h"
#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "logswitch/log_file.h"
#include "logswitch/log_request.h"

namespace {

// A copy that failed, and the side it failed on: the reading of the default
// log or the writing of the new one.
struct CopyFailure {
  FileError error;
  bool reading = false;
};

// The default log already holds CR LF line ends, so it is handed over as
// bytes. The flush makes a write that failed only on its way out of the
// buffer show as a failure.
CopyFailure CopyBytes(std::FILE* from, std::FILE* to) {
  std::string read_line =
      AllocString(LINE_MAX_CHARS, "Insufficient memory available for read_line in NewLogFile.");
  read_line.resize(LINE_MAX_CHARS);
  std::size_t count = 0;
  while ((count = std::fread(read_line.data(), 1, read_line.size(), from)) > 0) {
    if (std::fwrite(read_line.data(), 1, count, to) != count) return {LastStreamError(), false};
  }
  if (std::ferror(from)) {
    // A log that may be written and not read (no read permission) was opened
    // for writing alone: its reads fail for want of access, not of a file.
    FileError error = LastStreamError();
    if (error.code == EBADF) error = Refused(FileRefusal::kWriteOnly);
    return {error, true};
  }
  if (std::fflush(to) != 0 || std::ferror(to)) return {LastStreamError(), false};
  return {};
}

// Deletes the default log while this run still holds it, so that no other
// run's log is deleted by its name, then closes it.
void DeleteDefaultLog(DebugLog* newLog, DebugLog* oldLog) {
  std::string command = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for variable command in NewLogFile.");
  command.append("del ").append(debugFilePath);
  Trace(newLog, " I am going to delete the DEBUGFILE\n");
  Trace(newLog, " command = '%s'\n", command.c_str());
  std::FILE* own = LogFileFromStart(oldLog);
  FileError error = own != nullptr ? RemoveOpenFile(debugFilePath, own) : RemoveFile(debugFilePath);
  (void)CloseLog(oldLog);
  if (!error.failed()) {
    Trace(newLog, " DEBUGFILE deleted\n");
  } else {
    ReportFileFailure("deleting the debug log", debugFilePath, error);
    Trace(newLog, " Cannot delete DEBUGFILE '%s'.\n", debugFilePath.c_str());
  }
}

// Copies the run's own default log into newLog through its open file: never
// by its name, which another run may hold by then. A failure when a write to
// the default log failed before, so that it lacks part of the trace, or the
// copy cannot be read or written whole. A device that fails every write and
// reads as endless zeros (/dev/full) is not read at all.
CopyFailure CopyDefaultLog(DebugLog* oldLog, std::FILE* newLog) {
  std::FILE* own = LogFileFromStart(oldLog);
  if (own == nullptr) return {Refused(FileRefusal::kIncompleteCopy), true};
  CopyFailure copied = {oldLog->writeError(), true};
  if (!copied.error.failed()) copied = CopyBytes(own, newLog);
  // Should the switch not be made, the trace goes on at the end of this log.
  if (std::fseek(own, 0, SEEK_END) != 0) MarkLogFailed(oldLog, LastStreamError());
  return copied;
}

// A switch whose copy failed is a switch not made: the default log holds the
// whole trace and stays the log, and the new file is let go of as the copy
// left it. The line names the file that failed, the default log for a read
// (or an earlier write of its own), the new log for a write.
SwitchedLog KeepDefaultLog(DebugLog oldLog, FileHandle newFile, const std::string& newPath,
                           const CopyFailure& copied) {
  (void)CloseChecked(std::move(newFile));
  ConsolePrint(stdout, " Cannot copy DEBUGFILE in NewLogFile for debugging.\n");
  ReportFileFailure("copying the debug log", copied.reading ? debugFilePath : newPath,
                    copied.error);
  Trace(&oldLog, " Cannot move the debug log to '%s': %s. It stays here.\n", newPath.c_str(),
        ErrorText(copied.error).c_str());
  Trace(&oldLog, " Outside NewLogFile.\n");
  return {std::move(oldLog), true};
}

// The switch itself, once the new log is open and tracing is on.
SwitchedLog MoveLog(DebugLog oldLog, FileHandle newFile, const std::string& newPath) {
  const int level = oldLog.logLevel();
  CopyFailure copied = CopyDefaultLog(&oldLog, newFile.get());
  if (copied.error.failed()) {
    return KeepDefaultLog(std::move(oldLog), std::move(newFile), newPath, copied);
  }
  DebugLog newLog = FileLog(std::move(newFile), level, newPath);
  DeleteDefaultLog(&newLog, &oldLog);
  Trace(&newLog, " Outside NewLogFile.\n");
  return {std::move(newLog), false};
}

// Leaving without a switch: a run that began untraced keeps no log open, and
// the file it was for stays the log's.
DebugLog KeepLog(DebugLog log, bool tracingAtEntry) {
  if (!tracingAtEntry) return LogNotOpen(log.path());
  LogAlways(&log, " Outside NewLogFile.\n");
  return log;
}

}  // namespace

SwitchedLog NewLogFile(DebugLog log, const std::optional<LogSwitchRequest>& asked,
                       const FileRoles& roles) {
  Trace(&log, " Inside NewLogFile.\n");
  const bool tracingAtEntry = Tracing(&log);
  if (!asked) return {KeepLog(std::move(log), tracingAtEntry), false};
  const LogSwitchRequest& request = *asked;
  if (request.namesLogInUse) {
    Trace(&log, " Outside NewLogFile. (it's the one I was using)\n");
    return {std::move(log), false};
  }
  std::string logFile = AllocString(request.name.size() + 1,
                                    "Insufficient memory available for logFile in NewLogFile.");
  logFile.assign(request.name);
  // Opened also when tracing is off: the requester then finds the file it
  // named empty, not holding the trace of an earlier run. A file that the
  // check refused is not opened, so that the open cannot empty it; what was
  // opened is checked once more, by its identity, before it is emptied, and
  // a run that holds it is waited for.
  FileResult<FileHandle> newLog;
  newLog.error = request.refusal;
  if (!newLog.error.failed()) newLog = OpenLogForRun(logFile, roles, {});
  if (!newLog.value) {
    ReportFileFailure("opening the log file", logFile, newLog.error);
    ConsolePrint(stdout, " Cannot open log file in NewLogFile for debugging.\n");
    // The trace goes on here: a run whose log stopped at the switch would
    // look like one that crashed.
    Trace(&log, " Cannot move the debug log to '%s': %s. It stays here.\n", logFile.c_str(),
          ErrorText(newLog.error).c_str());
    return {KeepLog(std::move(log), tracingAtEntry), true};
  }
  if (!tracingAtEntry) return {KeepLog(std::move(log), tracingAtEntry), false};
  return MoveLog(std::move(log), std::move(newLog.value), logFile);
}
