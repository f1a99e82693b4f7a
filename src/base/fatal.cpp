#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "base/console_text.h"

void FatalExit(const char* message) {
  ConsolePrint(stdout, "%s\n", message);
  std::exit(1);
}

void PrintUsage(const char* programName) {
  ConsolePrint(stderr,
               "Usage: %s [--dry-run] [--verbose] [--] TODO-FILE\n"
               "   or: %s --show-config [CONFIG-FILE]\n"
               "   or: %s --check-config [CONFIG-FILE]\n"
               "Starts the applications that the to-do file TODO-FILE asks for.\n",
               programName, programName, programName);
  ConsoleWrite(stderr, "'zelkrun --help' shows how to use it.\n");
  std::exit(1);
}
