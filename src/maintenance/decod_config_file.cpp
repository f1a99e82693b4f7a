#include "maintenance/decod_config_file.h"

#include <cerrno>
#include <vector>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_failure.h"
#include "base/files.h"
#include "base/globals.h"
#include "base/raw_lines.h"
#include "maintenance/config_text.h"
#include "tables/config_file.h"

namespace {

// Writes the copy of what source holds to newFilePath. A copy that could not
// be written whole is removed: half a configuration would be read as all of it.
void WriteDecodedCopy(std::FILE* log, std::FILE* source, const std::string& newFilePath) {
  FileHandle target = OpenFile(newFilePath, "w");
  if (!target) {
    ReportFileFailure("writing the decoded copy", newFilePath, errno);
    Trace(log, "\n Unable to open newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    std::printf("%s\n", " Cannot open newFile in DecodConfigFile.");
    return;
  }
  // A read error ends the stored lines like the end of the data.
  std::vector<std::string> storedLines;
  ReadRawLines(source, &storedLines);
  std::string text = DecodedConfigText(storedLines);
  bool written = std::fwrite(text.data(), 1, text.size(), target.get()) == text.size();
  if (!CloseChecked(std::move(target)) || !written) {
    ReportFileFailure("writing the decoded copy", newFilePath, errno);
    std::remove(newFilePath.c_str());
    Trace(log, "\n Unable to write newFile = '%s' in DecodConfigFile.\n", newFilePath.c_str());
    std::printf("%s\n", " Cannot write newFile in DecodConfigFile.");
  }
}

}  // namespace

void DecodConfigFile(std::FILE* log) {
  Trace(log, " Inside DecodConfigFile.\n");
  std::string configFilePath = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for configFilePath in DecodConfigFile.");
  configFilePath.append(DefaultConfigPath());
  std::string newFilePath = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for newFilePath in DecodConfigFile.");
  newFilePath.append(ZELKPATH).append(kDecodedConfigFileName);
  // The copy is a view only: when it cannot be made the run goes on without it.
  FileHandle source = OpenFile(configFilePath, "r");
  if (source) {
    WriteDecodedCopy(log, source.get(), newFilePath);
  } else {
    ReportFileFailure("reading the configuration file for the decoded copy", configFilePath, errno);
    Trace(log, "\n Unable to open configFile = '%s' in DecodConfigFile.\n", configFilePath.c_str());
    std::printf("%s\n", " Cannot open configFile in DecodConfigFile.");
  }
  Trace(log, " Outside DecodConfigFile.\n");
}
