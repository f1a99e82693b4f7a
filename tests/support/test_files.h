// Whole files as bytes, for the tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// The bytes of path; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Makes path hold exactly bytes.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Paths from and to UTF-8, the form in which zelkrun takes and writes every
// name, on Windows too, where a narrow string would mean the ANSI code page.
std::filesystem::path U8Path(std::string_view utf8);
std::string U8String(const std::filesystem::path& path);

// Every file and folder under dir with its bytes ("(folder)" for a folder), by
// relative path: what a test compares to see that nothing was touched.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir);
