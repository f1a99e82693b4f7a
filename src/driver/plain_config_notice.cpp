#include "driver/plain_config_notice.h"

#include "base/file_error.h"
#include "base/file_system.h"
#include "base/stream_text.h"
#include "tables/plain_config.h"

void TellPlainTextConfig(const RowTable& configTable, const std::string& path, bool* told) {
  // A scrambled configuration has its Definition rows once unscrambled: only
  // a table without any is worth a second look at the file.
  if (*told || FirstDefinitionLine(configTable.rows)) return;
  FileResult<FileHandle> file = OpenForReading(path);
  std::string bytes;
  if (!file.value || ReadAllBytes(file.value.get(), &bytes).failed()) return;
  if (!PlainTextDefinitionLine(bytes, configTable)) return;
  ReportFailure("reading the configuration file", path, kPlainTextConfig);
  *told = true;
}
