#include "base/file_failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/console_text.h"

std::string SystemReason(int error) {
  // A failure that the system gave no code for, such as a path it refused
  // before any call was made.
  if (error == 0) return "the system gave no reason";
  // The Windows C runtime says "Filename too long": one wording everywhere.
  if (error == ENAMETOOLONG) return "File name too long";
  return std::strerror(error);
}

void ReportFileFailure(const char* doing, const std::string& path, int error) {
  ConsolePrint(stderr, "zelkrun: %s: '%s': %s\n", doing, path.c_str(), SystemReason(error).c_str());
}
