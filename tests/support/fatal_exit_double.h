// A stand-in for the fatal exit, linked in place of the real one where a run
// must end and the process must go on: FatalExit and PrintUsage throw
// FatalExitCalled instead of ending the process.
#pragma once

#include <string>

// Thrown by the stand-in FatalExit and PrintUsage. Not a std::exception, so
// that only a handler meant for everything catches it.
struct FatalExitCalled {};

// What the first call since the last ResetFatalExitRecord said: its message,
// or "usage" for PrintUsage. Only the first call counts, since in the product
// it ends the process; a later one can only come from a handler that caught
// the throw of the first.
struct FatalExitRecord {
  bool called = false;
  std::string message;
};
extern FatalExitRecord fatalExitRecord;

void ResetFatalExitRecord();
