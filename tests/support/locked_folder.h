// A folder that takes no new file, for the tests of writes that the system
// refuses for lack of permission (POSIX only: Windows keeps no such right
// that a test running under Wine as root could take away).
#pragma once

#include <filesystem>

// Makes folder take no new file, for root too: immutable where the file
// system has the flag, else without write permission. False when this
// process could still create files there.
bool LockFolder(const std::filesystem::path& folder);

// Undoes LockFolder, so that the folder can be removed.
void UnlockFolder(const std::filesystem::path& folder);
