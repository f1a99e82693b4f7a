#include "maintenance/decod_config_file.h"

#include <cerrno>
#include <vector>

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
    std::printf("%s\n", " Cannot open newFile in DecodConfigFile.");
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
  if (replaced && target.otherNames > 0) {
    LogAlways(log, "\n Other names of newFile = '%s' keep the old file in DecodConfigFile.\n",
              newFilePath.c_str());
  }
  if (!replaced) {
    ReportFileFailure("writing the decoded copy", newFilePath, error);
    Trace(log, "\n Unable to write newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    std::printf("%s\n", " Cannot write newFile in DecodConfigFile.");
  }
}

// The stored lines of the configuration file at path, read whole before any
// copy is begun. False when it cannot be opened or read to its end: a copy of
// what came before a read error would pass for the whole configuration.
bool ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines) {
  FileHandle source = OpenFile(path, "r");
  return source && ReadRawLines(source.get(), storedLines);
}

}  // namespace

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
  // it, and an older copy stays as it was.
  std::vector<std::string> storedLines;
  if (ReadStoredLines(configFilePath, &storedLines)) {
    WriteDecodedCopy(log, DecodedConfigText(storedLines), newFilePath);
  } else {
    ReportFileFailure("reading the configuration file for the decoded copy", configFilePath, errno);
    Trace(log, "\n Unable to open configFile = '%s' in DecodConfigFile.\n", configFilePath.c_str());
    std::printf("%s\n", " Cannot open configFile in DecodConfigFile.");
  }
  Trace(log, " Outside DecodConfigFile.\n");
}
