#include "maintenance/decod_config_file.h"

#include <cerrno>
#include <vector>

#include "base/console_text.h"
#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_failure.h"
#include "base/files.h"
#include "base/globals.h"
#include "base/raw_lines.h"
#include "base/replace_file.h"
#include "maintenance/config_text.h"
#include "tables/config_file.h"

namespace {

// Replaces the copy at newFilePath by one holding text. An older copy is
// replaced only by a whole new one: half a copy would pass for all of it.
void WriteDecodedCopy(std::FILE* log, const std::string& text, const std::string& newFilePath) {
  PendingFile target;
  if (!BeginReplace(newFilePath, &target)) {
    ReportFileFailure("writing the decoded copy", newFilePath, errno);
    Trace(log, "\n Unable to open newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    ConsolePrint(stdout, "%s\n", " Cannot open newFile in DecodConfigFile.");
    return;
  }
  bool replaced = WritePending(&target, text);
  int error = errno;
  if (replaced) {
    replaced = CommitReplace(&target);
    error = errno;
  } else {
    AbandonReplace(&target);
  }
  if (!replaced) {
    ReportFileFailure("writing the decoded copy", newFilePath, error);
    if (target.restoreFailed) {
      ReportFileFailure("writing back the old decoded copy", newFilePath, errno);
    }
    Trace(log, "\n Unable to write newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    ConsolePrint(stdout, "%s\n", " Cannot write newFile in DecodConfigFile.");
  }
}

}  // namespace

bool ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines) {
  FileHandle source = OpenFile(path, "r");
  return source && ReadRawLines(source.get(), storedLines);
}

std::string DecodedCopyPath() {
  return ZELKPATH + kDecodedConfigFileName;
}

void DecodConfigFile(std::FILE* log) {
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
  if (ReadStoredLines(configFilePath, &storedLines)) {
    WriteDecodedCopy(log, DecodedConfigText(storedLines), newFilePath);
  } else {
    ReportFileFailure("reading the configuration file for the decoded copy", configFilePath, errno);
    Trace(log, "\n Unable to open configFile = '%s' in DecodConfigFile.\n", configFilePath.c_str());
    ConsolePrint(stdout, "%s\n", " Cannot open configFile in DecodConfigFile.");
  }
  Trace(log, " Outside DecodConfigFile.\n");
}
