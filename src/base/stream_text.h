// Writing open streams in the Windows text form (CR LF line ends), done by
// hand on streams opened in binary mode so that every platform gives the same
// bytes; the table reader's line scan (tables/line_scan.h) reads that form.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_error.h"

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file that is closed when its owner lets go of it.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Flushes and closes file; a failure when any write to it failed, or the
// flush or the close did.
FileError CloseChecked(FileHandle file);

// Reads the rest of file into *bytes as it stands. A failure when a read
// failed; *bytes then holds what came before.
FileError ReadAllBytes(std::FILE* file, std::string* bytes);

// Writes text with every LF stored as CR LF.
FileError WriteText(std::FILE* file, std::string_view text);

// Why the C stream call (fwrite, fflush, fclose, ferror) that has just failed
// failed. Defined by the file system twin: on Windows the runtime's errno
// alone reads a file in use by another program as "Permission denied".
FileError LastStreamError();
