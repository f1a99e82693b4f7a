// The install directory of any invocation name. Besides what the sanitizers
// catch: the directory of a directory is itself, and ToDoFilePath gives the
// same as InstallDirectory.
#include <string>

#include "driver/startup.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view name = InputText(data, size);
  std::string directory = InstallDirectory(name);
  FuzzCheck(directory.size() <= name.size(), "the directory is no longer than the name");
  FuzzCheck(InstallDirectory(directory) == directory, "the directory of a directory is itself");
  bool endsInSeparator =
      !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  FuzzCheck(directory.empty() || endsInSeparator || directory.size() == 2,
            "the directory is empty, a drive, or ends in a separator");
  std::string files_path(name);
  ToDoFilePath(&files_path);
  FuzzCheck(files_path == directory, "ToDoFilePath gives the install directory");
  return 0;
}
