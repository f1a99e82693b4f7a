// The run's one way out on a failure it cannot survive, and the allocation
// routines that take it when memory cannot be had.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

// Prints message and a line feed on standard output and ends the process with
// status 1 through the normal exit, which flushes every open stream.
[[noreturn]] void FatalExit(const char* message);

// Prints the usage text for programName and a line pointing to --help on
// standard error and ends the process
// with status 1.
[[noreturn]] void PrintUsage(const char* programName);

// Gives container room for count elements; FatalExit(message) when memory
// cannot be had.
template <typename Container>
void ReserveOrFatal(Container* container, std::size_t count, const char* message) {
  try {
    container->reserve(count);
  } catch (const std::bad_alloc&) {
    FatalExit(message);
  } catch (const std::length_error&) {
    FatalExit(message);
  }
}

// An empty string with room for size bytes; FatalExit(message) when memory
// cannot be had.
inline std::string AllocString(std::size_t size, const char* message) {
  std::string buffer;
  ReserveOrFatal(&buffer, size, message);
  return buffer;
}
