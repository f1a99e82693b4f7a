// Saying which file a failure is about and why, for the person at the console.
#pragma once

#include <string>

// Writes "zelkrun: <doing>: '<path>': <reason>" and a line feed to standard
// error, where reason is the system's text for the errno value error (taken
// right after the call that failed, before anything else could change it).
void ReportFileFailure(const char* doing, const std::string& path, int error);

// The system's text for the errno value error.
std::string SystemReason(int error);
