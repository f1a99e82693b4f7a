/*
 * Both functions print and then end the process through std::exit with status 1, so neither
 * returns; static objects are destroyed, but the locals of the callers are not.
 */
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
               "Usage: %s action application hostname/port\n action can be 'start' \n"
               " application can be 'video', 'audio' or 'whiteboard'\n"
               " only alphanumeric and %s characters are allowed.\n",
               programName, ".-/:=#% \t_");
  ConsoleWrite(stderr, "'zelkrun --help' shows how to use it.\n");
  std::exit(1);
}
