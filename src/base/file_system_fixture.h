// A temporary folder for the unit tests of files by name, with the few steps
// they take through the program's own file layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "base/system_paths.h"
#include "temp_dir.h"
#include "text_by_char.h"

// Test names hold é, Ж and € so that each path meets the system's own form
// of names, not only ASCII.
inline std::string Utf8(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

class FilesTest : public ::testing::Test {
 protected:
  std::string Path(std::u8string_view name) const { return dir + Utf8(name); }

  void Write(const std::string& path, const std::string& text) const {
    FileHandle file = OpenFile(path, "w").value;
    ASSERT_TRUE(file != nullptr) << path;
    ASSERT_FALSE(WriteText(file.get(), text).failed());
    ASSERT_FALSE(CloseChecked(std::move(file)).failed());
  }

  std::string Read(const std::string& path) const {
    FileHandle file = OpenFile(path, "r").value;
    std::string text, line;
    while (file && ReadTextLineByChar(file.get(), 100, line)) text += line;
    return text;
  }

  // The names in the folder, as the program holds names.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path))
      names.push_back(Utf8FromPath(entry.path().filename()));
    return names;
  }

  TempDir temp{"zelkrun-files-"};
  std::string dir =
      Utf8FromPath(temp.path) + static_cast<char>(std::filesystem::path::preferred_separator);
};
