#include "shell_recorder.h"

#include "launch/shell.h"

std::vector<RecordedStart> recordedStarts;

void ClearRecordedStarts() {
  recordedStarts.clear();
}

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  recordedStarts.push_back({file, parameters, directory});
  // Every other start fails, so that the log line of a failed start is run too.
  if (recordedStarts.size() % 2 == 0) {
    return {false, "recorded, not started\r\n", StartFault::kProgram, ""};
  }
  return {true, "", StartFault::kNone, ""};
}

// No recorded program is a batch program.
bool OpensBatchProgram(const std::string&, const std::string&) {
  return false;
}

// A dry run takes every recorded program as found.
ShellResult CheckShellOpen(const std::string&, const std::string&) {
  return {true, "", StartFault::kNone, ""};
}
