// Linked in place of the platform's start: ShellOpen records what it was
// asked to start and starts nothing.
#pragma once

#include <string>
#include <vector>

struct RecordedStart {
  std::string file;
  std::string parameters;
  std::string directory;
};

// Every start asked for since the last ClearRecordedStarts.
extern std::vector<RecordedStart> recordedStarts;

void ClearRecordedStarts();
