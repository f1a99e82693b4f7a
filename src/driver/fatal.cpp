/*
 * Ends the process with status 1 after a message, which FatalExit writes to standard output and
 * PrintUsage to standard error.
 */
#include "driver/fatal.h"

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
  std::exit(1);
}

// Returns an empty string with room for at least size characters. Its length is still 0, so a
// caller must append or resize before it indexes.
std::string AllocString(std::size_t size, const char* message) {
  std::string buffer;
  try {
    buffer.reserve(size);
  } catch (const std::bad_alloc&) {
    FatalExit(message);
  } catch (const std::length_error&) {
    FatalExit(message);
  }
  return buffer;
}
