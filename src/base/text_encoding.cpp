#include "base/text_encoding.h"

#include <cstdio>

#include "base/file_system.h"
#include "base/utf8.h"

namespace {

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A scratch file that holds text, at its start.
FileResult<FileHandle> ScratchFileOf(const std::string& text) {
  FileResult<FileHandle> scratch = OpenScratchFile();
  if (!scratch.value) return scratch;
  std::FILE* file = scratch.value.get();
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0 ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    return {nullptr, LastStreamError()};
  }
  return scratch;
}

}  // namespace

ByteOrderMark MarkOf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return ByteOrderMark::kUtf8;
  if (bytes.starts_with("\xFF\xFE")) return ByteOrderMark::kUtf16LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrderMark::kUtf16BigEndian;
  return ByteOrderMark::kNone;
}

std::size_t MarkSize(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::kNone:
      return 0;
    case ByteOrderMark::kUtf8:
      return 3;
    case ByteOrderMark::kUtf16LittleEndian:
    case ByteOrderMark::kUtf16BigEndian:
      return 2;
  }
  return 0;
}

std::optional<std::string> Utf8FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  // Utf8FromUtf16 keeps a lone surrogate, as a Windows name may hold one;
  // in a file's text it is a fault.
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsLowSurrogate(units[i])) return std::nullopt;
    if (!IsHighSurrogate(units[i])) continue;
    if (i + 1 >= units.size() || !IsLowSurrogate(units[i + 1])) return std::nullopt;
    ++i;
  }
  return Utf8FromUtf16(units);
}

FileResult<FileHandle> OpenAsUtf8Text(const std::string& path) {
  FileResult<FileHandle> opened = OpenForReading(path);
  if (!opened.value || !RegularFileSize(opened.value.get())) return opened;
  std::FILE* file = opened.value.get();
  char start[3];
  const std::size_t got = std::fread(start, 1, sizeof start, file);
  const ByteOrderMark mark = MarkOf(std::string_view(start, got));
  if (mark == ByteOrderMark::kNone || std::ferror(file)) {
    // The readers take the file from its start, as if it had not been looked
    // at, and meet a read error where they read.
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return {nullptr, LastStreamError()};
    return opened;
  }
  std::string bytes(start + MarkSize(mark), got - MarkSize(mark));
  if (FileError error = ReadAllBytes(file, &bytes); error.failed()) return {nullptr, error};
  if (mark == ByteOrderMark::kUtf8) return ScratchFileOf(bytes);
  std::optional<std::string> text =
      Utf8FromUtf16Bytes(bytes, mark == ByteOrderMark::kUtf16BigEndian);
  if (!text) return {nullptr, Refused(FileRefusal::kNotUtf16)};
  return ScratchFileOf(*text);
}
