/*
 * Turns a path's length in UTF-16 units into a refusal or an empty string.
 */
#include "launch/start_directory.h"

std::string StartDirectoryRefusal(std::u16string_view fullDirectory) {
  std::size_t length = fullDirectory.size();
  // An empty path has no back(); "C:\" counts as 2.
  if (length > 0 && (fullDirectory.back() == u'\\' || fullDirectory.back() == u'/')) --length;
  if (length <= kLongestStartDirectory) return "";
  return "The folder's path is too long to start a program in (" + std::to_string(length) +
         " characters, at most " + std::to_string(kLongestStartDirectory) + ")";
}
