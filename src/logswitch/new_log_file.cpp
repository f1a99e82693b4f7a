#include "logswitch/new_log_file.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/console_text.h"
#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_failure.h"
#include "base/globals.h"
#include "logswitch/log_request.h"

namespace {

// The default log already holds CR LF line ends, so it is handed over as
// bytes. True when all of it reached the new log: the flush makes a write
// that failed only on its way out of the buffer show in the error flag.
bool CopyBytes(std::FILE* from, std::FILE* to) {
  std::string read_line =
      AllocString(LINE_MAX_CHARS, "Insufficient memory available for read_line in NewLogFile.");
  read_line.resize(LINE_MAX_CHARS);
  bool written = true;
  std::size_t count = 0;
  while ((count = std::fread(read_line.data(), 1, read_line.size(), from)) > 0) {
    written = std::fwrite(read_line.data(), 1, count, to) == count && written;
  }
  return written && std::ferror(from) == 0 && std::fflush(to) == 0 && std::ferror(to) == 0;
}

void DeleteDefaultLog(std::FILE* newLog) {
  std::string command = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for variable command in NewLogFile.");
  command.append("del ").append(debugFilePath);
  Trace(newLog, " I am going to delete the DEBUGFILE\n");
  Trace(newLog, " command = '%s'\n", command.c_str());
  if (RemoveFile(debugFilePath)) {
    Trace(newLog, " DEBUGFILE deleted\n");
  } else {
    ReportFileFailure("deleting the debug log", debugFilePath, errno);
    Trace(newLog, " Cannot delete DEBUGFILE '%s'.\n", debugFilePath.c_str());
  }
}

// Leaves the error indicator of log, open for writing only, set: a read from
// a stream not open for reading is a read error (POSIX; the Windows runtime
// does the same). The checked close of the log at the end of the run then
// fails, and the run's status tells that a log write failed.
void MarkLogWriteFailed(std::FILE* log) {
  std::fflush(log);
  (void)std::fgetc(log);
}

// Copies the default log into newLog once the current log is closed. False
// when the close failed, or the default log cannot be read whole, or the copy
// cannot be written: the default log then holds all there is of the trace.
// *defaultLogOpened is false when the default log could not be opened again.
bool CopyDefaultLog(FileHandle oldLog, std::FILE* newLog, bool* defaultLogOpened) {
  // The close hands the last buffered bytes to the file before it is read
  // back; when it fails the file lacks some of them. A device that fails
  // every write and reads as endless zeros (/dev/full) is not read at all.
  bool closed = CloseChecked(std::move(oldLog));
  FileHandle defaultLog = OpenFile(debugFilePath, "r");
  *defaultLogOpened = defaultLog != nullptr;
  return *defaultLogOpened && closed && CopyBytes(defaultLog.get(), newLog);
}

// The switch itself, once the new log is open and tracing is on.
FileHandle MoveLog(FileHandle oldLog, FileHandle newLog) {
  bool defaultLogOpened = false;
  // Windows cannot delete a file that is still open: the default log is closed
  // again before the deletion.
  bool copied = CopyDefaultLog(std::move(oldLog), newLog.get(), &defaultLogOpened);
  int copyError = errno;
  if (!defaultLogOpened) {
    ReportFileFailure("reading the debug log back", debugFilePath, copyError);
    ConsolePrint(stdout, " Cannot open DEBUGFILE in NewLogFile for debugging.\n");
    logLevel = 0;
    return nullptr;
  }
  if (copied) {
    DeleteDefaultLog(newLog.get());
  } else {
    // The default log then holds the only whole trace.
    ConsolePrint(stdout, " Cannot copy DEBUGFILE in NewLogFile for debugging.\n");
    ReportFileFailure("copying the debug log", debugFilePath, copyError);
    MarkLogWriteFailed(newLog.get());
  }
  Trace(newLog.get(), " Outside NewLogFile.\n");
  return newLog;
}

// Leaving without a switch: a run that began untraced keeps no log.
FileHandle KeepLog(FileHandle log, bool tracingAtEntry) {
  if (!tracingAtEntry) return nullptr;
  // Also when a failed open has just turned tracing off, so that the log
  // shows where its trace ends.
  LogAlways(log.get(), " Outside NewLogFile.\n");
  return log;
}

}  // namespace

FileHandle NewLogFile(FileHandle log, const RowTable& toDoTable, std::int64_t toDoRowCount) {
  Trace(log.get(), " Inside NewLogFile.\n");
  const bool tracingAtEntry = logLevel != 0;
  int row = ActingLogFileRow(toDoTable, toDoRowCount);
  if (row < 0) return KeepLog(std::move(log), tracingAtEntry);

  const std::string name(toDoTable[static_cast<std::size_t>(row)].params[1]);
  // Opening the log in use for writing would empty it.
  if (NamesLogInUse(name, debugFilePath)) {
    Trace(log.get(), " Outside NewLogFile. (it's the one I was using)\n");
    return log;
  }
  std::string logFile =
      AllocString(name.size() + 1, "Insufficient memory available for logFile in NewLogFile.");
  logFile.assign(name);
  // Opened also when tracing is off: the requester then finds the file it
  // named empty, not holding the trace of an earlier run.
  FileHandle newLog = OpenFile(logFile, "w");
  if (!newLog) {
    ReportFileFailure("opening the log file", logFile, errno);
    ConsolePrint(stdout, " Cannot open log file in NewLogFile for debugging.\n");
    logLevel = 0;
  }
  if (!tracingAtEntry || logLevel == 0) return KeepLog(std::move(log), tracingAtEntry);
  return MoveLog(std::move(log), std::move(newLog));
}
