// Files for the fuzz targets, all in one folder of the process's own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/stream_text.h"

// The folder of this process, made on first use and removed at its end.
const std::filesystem::path& WorkFolder();

// Removes everything inside the work folder.
void EmptyWorkFolder();

// Makes path hold exactly bytes.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The stored form of a configuration: every line of plain (split at LF)
// scrambled, each followed by CR LF as the rebuild stores it.
std::string StoredConfig(std::string_view plain);

// A stream on bytes that cannot be rewound. Its data is cut to what the
// platform's pipe holds without a reader, which *kept is set to.
FileHandle UnseekableStream(std::string_view bytes, std::size_t* kept);
