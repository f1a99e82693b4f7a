#include "base/globals.h"

std::string ZELKPATH;
std::string debugFilePath;
bool zelkrunHomeGiven = false;
std::int64_t toDoRowCount = 0;
std::int64_t configRowCount = 0;

void ResetRunValues() {
  ZELKPATH.clear();
  debugFilePath.clear();
  zelkrunHomeGiven = false;
  toDoRowCount = 0;
  configRowCount = 0;
}
