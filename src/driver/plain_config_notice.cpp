#include "driver/plain_config_notice.h"

#include <vector>

#include "base/file_error.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_words.h"
#include "tables/plain_config.h"

namespace {

bool HoldsDefinitionRow(const RowTable& configTable) {
  for (const TableRow& row : configTable.rows) {
    if (row.paramCount > 0 && row.params[0] == kDefinitionKeyword) return true;
  }
  return false;
}

}  // namespace

void TellPlainTextConfig(const RowTable& configTable, const std::string& path, bool* told) {
  // A scrambled configuration has its Definition rows once unscrambled: only
  // a table without any is worth a second look at the file.
  if (*told || HoldsDefinitionRow(configTable)) return;
  std::vector<std::string> storedLines;
  if (ReadStoredLines(path, &storedLines).failed()) return;
  if (!PlainTextDefinitionLine(storedLines)) return;
  ReportFailure("reading the configuration file", path, kPlainTextConfig);
  *told = true;
}
