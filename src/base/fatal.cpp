#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>

void FatalExit(const char* message) {
  std::printf("%s\n", message);
  std::exit(1);
}

void PrintUsage(const char* programName) {
  std::fprintf(stderr,
               "Usage: %s action application hostname/port\n action can be 'start' \n"
               " application can be 'video', 'audio' or 'whiteboard'\n"
               " only alphanumeric and %s characters are allowed.\n",
               programName, ".-/:=#% \t_");
  std::fputs("'zelkrun --help' shows how to use it.\n", stderr);
  std::exit(1);
}
