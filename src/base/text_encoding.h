// Text files as Windows editors save them: UTF-8 with a byte-order mark
// (Notepad, PowerShell 5's Set-Content -Encoding UTF8), or UTF-16 with one
// (PowerShell 5's ">" and Out-File). The program reads UTF-8; the mark says
// which form a file is in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_error.h"
#include "base/stream_text.h"

enum class ByteOrderMark { kNone, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

// The mark that bytes, the start of a file, begin with.
ByteOrderMark MarkOf(std::string_view bytes);

// The bytes mark takes at the start of a file.
std::size_t MarkSize(ByteOrderMark mark);

// The UTF-8 form of bytes, UTF-16 in the byte order given, the mark left out;
// nothing when they are not valid UTF-16: an odd number of bytes, or a
// surrogate without its other half.
std::optional<std::string> Utf8FromUtf16Bytes(std::string_view bytes, bool bigEndian);

// Opens path for reading as OpenForReading does, as UTF-8 text: a file
// without a mark as it stands; one with a UTF-8 mark as if the mark were not
// there; one with a UTF-16 mark as its text in UTF-8, without the mark,
// refused as kNotUtf16 when it is not valid UTF-16. A marked file is given as
// a scratch file holding that text, at its start; a file that is no regular
// file (a pipe) is given as it stands, since its start cannot be looked at
// and read again.
FileResult<FileHandle> OpenAsUtf8Text(const std::string& path);
