// Whole files as bytes, for the tests.
#pragma once

#include <filesystem>
#include <string>

// The bytes of path; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Makes path hold exactly bytes.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
