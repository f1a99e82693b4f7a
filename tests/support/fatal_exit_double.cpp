/*
 * Both exits go through one helper that keeps the first message in a shared record and then
 * throws, so control never returns to the caller.
 */
#include "fatal_exit_double.h"

#include "base/fatal.h"

FatalExitRecord fatalExitRecord;

namespace {

[[noreturn]] void Record(const char* message) {
  if (!fatalExitRecord.called) {
    fatalExitRecord.called = true;
    fatalExitRecord.message = message;
  }
  throw FatalExitCalled{};
}

}  // namespace

void ResetFatalExitRecord() {
  fatalExitRecord = FatalExitRecord{};
}

void FatalExit(const char* message) {
  Record(message);
}

void PrintUsage(const char* /*programName*/) {
  Record("usage");
}
