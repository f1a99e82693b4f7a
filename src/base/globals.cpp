#include "base/globals.h"

int logLevel = 1;
std::string ZELKPATH;
std::string debugFilePath;
std::int64_t toDoRowCount = 0;
std::int64_t configRowCount = 0;

void ResetRunValues() {
  logLevel = 1;
  ZELKPATH.clear();
  debugFilePath.clear();
  toDoRowCount = 0;
  configRowCount = 0;
}
