// Device nodes of a test's own, in its own folder: a test that needs a device
// to write to (one that takes everything, one that is always full) never
// uses the machine's /dev entries, which a regression of the program under
// test could replace.
#pragma once

#include <filesystem>
#include <string>

enum class TestDevice {
  kNull,  // takes every write, reads as empty: as /dev/null
  kZero,  // reads as endless zeros: as /dev/zero
  kFull,  // fails every write for want of space, reads as zeros: as /dev/full
};

// Makes at path a character device node of that kind, with the numbers the
// machine's own has, and checks that it opens. Empty when it stands, else why
// it cannot be made (on Windows, without the right to make device nodes, in
// a folder on a file system that opens none), for the test to skip with.
std::string MakeTestDevice(const std::filesystem::path& path, TestDevice device);
