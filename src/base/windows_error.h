// Windows only: the reason a failed system call gives, as the errno value
// whose text the POSIX twin would report for the same failure.
#pragma once

// The errno value for the Windows error code (GetLastError); EIO for a code
// that has no counterpart.
int ErrnoFromWindowsError(unsigned long code);
