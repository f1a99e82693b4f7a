// Windows only: the reason a failed system call gives, as the errno value
// whose text the POSIX twin would report for the same failure where there is
// one.
#pragma once

#include "base/file_error.h"

// The reason for the Windows error code (GetLastError): the errno value that
// says the same, the program's own for a file that another program holds
// open or locked, and the code itself where nothing says the same.
FileError FileErrorFromWindows(unsigned long code);

// The reason for a failure of the C runtime, from errno and the Windows code
// the runtime took it from (_doserrno): the runtime reads a file in use by
// another program as "Permission denied", which it is not.
FileError FileErrorFromRuntime(int errnoValue, unsigned long windowsCode);
