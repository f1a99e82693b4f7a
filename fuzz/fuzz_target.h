// What every fuzz target shares: the entry point that libFuzzer and the
// replay main call, and the check that turns a broken promise into a crash
// libFuzzer reports with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Aborts with what on standard error when ok is false.
void FuzzCheck(bool ok, const char* what);

// The input as text.
inline std::string_view InputText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A to-do file and a configuration file in one input: the to-do text up to
// the first form feed, the configuration's plain lines after it. No form
// feed: no configuration file.
struct ToDoAndConfig {
  std::string_view toDo;
  bool hasConfig = false;
  std::string_view config;
};
ToDoAndConfig SplitInput(std::string_view input);
