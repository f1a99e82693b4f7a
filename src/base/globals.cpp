/*
 * Defines the shared run values and resets them to empty or zero.
 */
#include "base/globals.h"

std::string ZELKPATH;
std::string debugFilePath;
std::int64_t toDoRowCount = 0;
std::int64_t configRowCount = 0;

void ResetRunValues() {
  ZELKPATH.clear();
  debugFilePath.clear();
  toDoRowCount = 0;
  configRowCount = 0;
}
