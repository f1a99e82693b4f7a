#include "maintenance/decod_config_file.h"

#include <vector>

#include "base/console_text.h"
#include "base/fatal.h"
#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/replace_file.h"
#include "base/stream_text.h"
#include "base/zelkrun_home.h"
#include "maintenance/config_text.h"
#include "tables/config_file.h"
#include "tables/raw_lines.h"

namespace {

// Replaces the copy at newFilePath by one holding text, made from the
// configuration at configFilePath; false when it was not written. An older
// copy is replaced only by a whole new one: half a copy would pass for all of
// it. The copy is the configuration in the clear: it gets the
// configuration's readers, never more.
bool WriteDecodedCopy(DebugLog* log, const std::string& text, const std::string& configFilePath,
                      const std::string& newFilePath, const FileRoles& roles) {
  PendingFile target;
  target.rightsOf = configFilePath;
  if (FileError error = CheckCopyTarget(newFilePath, roles, &target); error.failed()) {
    ReportFileFailure("writing the decoded copy", newFilePath, error);
    ReportHomeHint(newFilePath, error);
    Trace(log, "\n Unable to open newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    ConsolePrint(stdout, "%s\n", " Cannot open newFile in DecodConfigFile.");
    return false;
  }
  FileError error = WritePending(&target, text);
  if (!error.failed()) {
    error = CommitReplace(&target);
  } else {
    AbandonReplace(&target);
  }
  if (!error.failed() && target.otherNames > 0) {
    LogAlways(log, "\n Other names of newFile = '%s' keep the old file in DecodConfigFile.\n",
              newFilePath.c_str());
  }
  if (error.failed()) {
    ReportFileFailure("writing the decoded copy", newFilePath, error);
    ReportHomeHint(newFilePath, error);
    Trace(log, "\n Unable to write newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    ConsolePrint(stdout, "%s\n", " Cannot write newFile in DecodConfigFile.");
  }
  return !error.failed();
}

}  // namespace

FileError ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines) {
  FileResult<FileHandle> source = OpenForReading(path);
  if (!source.value) return source.error;
  return ReadRawLines(source.value.get(), storedLines);
}

std::string DecodedCopyPath() {
  return ZELKPATH + kDecodedConfigFileName;
}

FileError CheckCopyTarget(const std::string& newFilePath, const FileRoles& roles,
                          PendingFile* pending) {
  // A file the run has in another role is not the copy's to replace.
  FileError refusal = CheckRole(roles, newFilePath, {FileRole::kDecodedCopy});
  if (refusal.failed()) return refusal;
  return pending != nullptr ? BeginReplace(newFilePath, pending) : CanReplace(newFilePath);
}

void ReportUnreadableSource(DebugLog* log, const std::string& configFilePath,
                            const FileError& error) {
  ReportFileFailure("reading the configuration file for the decoded copy", configFilePath, error);
  Trace(log, "\n Unable to open configFile = '%s' in DecodConfigFile.\n", configFilePath.c_str());
}

bool DecodConfigFile(DebugLog* log, const FileRoles& roles) {
  Trace(log, " Inside DecodConfigFile.\n");
  std::string configFilePath = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for configFilePath in DecodConfigFile.");
  configFilePath.append(DefaultConfigPath());
  std::string newFilePath = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for newFilePath in DecodConfigFile.");
  newFilePath.append(DecodedCopyPath());
  // The copy is a view only: when it cannot be made the run goes on without
  // it, and an older copy stays as it was. The lines are read whole before
  // any copy is begun.
  std::vector<std::string> storedLines;
  bool written = false;
  if (FileError error = ReadStoredLines(configFilePath, &storedLines); !error.failed()) {
    written =
        WriteDecodedCopy(log, DecodedConfigText(storedLines), configFilePath, newFilePath, roles);
  } else {
    ReportUnreadableSource(log, configFilePath, error);
    ConsolePrint(stdout, "%s\n", " Cannot open configFile in DecodConfigFile.");
  }
  Trace(log, " Outside DecodConfigFile.\n");
  return written;
}
