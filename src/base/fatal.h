// The run's one way out on a failure it cannot survive, and how such a
// failure reaches it: the lower layers hand it up, and only the top of the
// run calls the fatal exit.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

// A failure that ends the run, as an operation returns it to the driver: the
// message that the fatal exit prints. No message: the run goes on.
struct Fatal {
  const char* message = nullptr;

  bool ends() const { return message != nullptr; }
};

// Thrown where memory cannot be had, with the message that names the buffer
// and the operation; the driver ends the run with it.
struct OutOfMemory {
  const char* message;
};

// Prints message and a line feed on standard output and ends the process with
// status 1 through the normal exit, which flushes every open stream.
[[noreturn]] void FatalExit(const char* message);

// Prints the command lines of programName and a line pointing to --help on
// standard error and ends the process with status 1.
[[noreturn]] void PrintUsage(const char* programName);

// Gives container room for count elements; throws OutOfMemory{message} when
// memory cannot be had.
template <typename Container>
void ReserveOrFail(Container* container, std::size_t count, const char* message) {
  try {
    container->reserve(count);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory{message};
  } catch (const std::length_error&) {
    throw OutOfMemory{message};
  }
}

// An empty string with room for size bytes; throws OutOfMemory{message} when
// memory cannot be had.
inline std::string AllocString(std::size_t size, const char* message) {
  std::string buffer;
  ReserveOrFail(&buffer, size, message);
  return buffer;
}
