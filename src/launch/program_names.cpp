#include "launch/program_names.h"

namespace {

// The non-empty entries of the ";"-separated list.
std::vector<std::string_view> Entries(std::string_view list) {
  // The entries are views into list, whose text must outlive them. ";.EXE;;" splits into four
  // parts, of which only ".EXE" is kept.
  std::vector<std::string_view> entries;
  while (true) {
    std::size_t end = list.find(';');
    std::string_view entry = list.substr(0, end);
    if (!entry.empty()) entries.push_back(entry);
    if (end == std::string_view::npos) return entries;
    list.remove_prefix(end + 1);
  }
}

// The extensions of pathExt, or the default ones when it has none.
std::vector<std::string_view> Extensions(std::string_view pathExt) {
  std::vector<std::string_view> extensions = Entries(pathExt);
  return extensions.empty() ? Entries(kDefaultPathExt) : extensions;
}

char Lower(char c) {
  // Folds only A to Z, independent of the locale; other bytes must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view ExtensionOf(std::string_view file) {
  std::size_t nameStart = file.find_last_of("\\/:");
  std::string_view name = nameStart == std::string_view::npos ? file : file.substr(nameStart + 1);
  std::size_t dot = name.rfind('.');
  // A dot at the end still counts: "client." gives ".", so NamesTried leaves that name as it is.
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

std::vector<std::string> NamesTried(std::string_view file, std::string_view pathExt) {
  if (!ExtensionOf(file).empty()) return {std::string(file)};
  std::vector<std::string> names;
  for (std::string_view extension : Extensions(pathExt)) {
    names.push_back(std::string(file) + std::string(extension));
  }
  return names;
}

bool IsProgramExtension(std::string_view extension, std::string_view pathExt) {
  for (std::string_view known : Extensions(pathExt)) {
    if (SameIgnoringCase(extension, known)) return true;
  }
  return false;
}

std::string AppPathsEntry(std::string_view file) {
  if (file.empty() || file.find_first_of("\\/:") != std::string_view::npos) return "";
  return ExtensionOf(file).empty() ? std::string(file) + ".exe" : std::string(file);
}

std::string_view ProgramOfAppPath(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"') {
    std::size_t close = value.find('"', 1);
    return value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  return value;
}
