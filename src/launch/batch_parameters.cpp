#include "launch/batch_parameters.h"

#include "launch/program_names.h"

namespace {

constexpr std::string_view kObeyed = "&|<>^%\t\r\n";

bool IsExtension(std::string_view extension, std::string_view wanted) {
  if (extension.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != wanted[i]) return false;
  }
  return true;
}

}  // namespace

bool IsBatchProgram(std::string_view path) {
  std::string_view extension = ExtensionOf(path);
  return IsExtension(extension, ".bat") || IsExtension(extension, ".cmd");
}

std::optional<char> CharacterBatchWouldObey(std::string_view parameters) {
  std::size_t at = parameters.find_first_of(kObeyed);
  if (at == std::string_view::npos) return std::nullopt;
  return parameters[at];
}

std::string CharacterName(char c) {
  switch (c) {
    case '\t':
      return "tab";
    case '\r':
      return "carriage return";
    case '\n':
      return "line feed";
    default:
      return std::string("'") + c + "'";
  }
}
