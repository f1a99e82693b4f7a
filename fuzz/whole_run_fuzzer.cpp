// A whole run in the process's work folder, on a to-do file and a
// configuration file built from the input. The fatal exit and the platform's
// start are replaced at link time (fatal_exit_double.cpp, shell_recorder.cpp),
// so a run that ends early comes back as a throw and nothing is started.
//
// The run never touches a file outside its folder: it runs with the folder
// as working directory and as install directory, and every to-do line that
// could name a path elsewhere (a separator, a drive colon or "..") is left
// out of the to-do file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driver/run.h"
#include "fatal_exit_double.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "shell_recorder.h"

namespace fs = std::filesystem;

namespace {

bool MayLeaveTheFolder(std::string_view line) {
  return line.find_first_of("/\\:") != std::string_view::npos ||
         line.find("..") != std::string_view::npos;
}

std::string ConfinedToDo(std::string_view toDo) {
  std::string kept;
  std::size_t pos = 0;
  while (pos < toDo.size()) {
    std::size_t end = std::min(toDo.find('\n', pos), toDo.size() - 1) + 1;
    std::string_view line = toDo.substr(pos, end - pos);
    if (!MayLeaveTheFolder(line)) kept += line;
    pos = end;
  }
  return kept;
}

// Runs zelkrun as installed in folder, from inside it; gives the status, or
// nothing when the run ended through the fatal exit.
std::optional<int> RunInFolder(const fs::path& folder) {
  std::string argv0 = (folder / "zelkrun").string();
  std::string toDoPath = (folder / "todo.txt").string();
  std::vector<char*> argv = {argv0.data(), toDoPath.data(), nullptr};
  const fs::path outside = fs::current_path();
  fs::current_path(folder);
  ResetFatalExitRecord();
  std::optional<int> status;
  try {
    status = RunZelkrun(2, argv.data());
  } catch (const FatalExitCalled&) {
    FuzzCheck(fatalExitRecord.called, "the fatal exit was called");
  }
  fs::current_path(outside);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToDoAndConfig parts = SplitInput(InputText(data, size));
  const fs::path& folder = WorkFolder();
  EmptyWorkFolder();
  WriteFileBytes(folder / "todo.txt", ConfinedToDo(parts.toDo));
  if (parts.hasConfig) WriteFileBytes(folder / "zelkconf.txt", StoredConfig(parts.config));
  ClearRecordedStarts();

  std::optional<int> status = RunInFolder(folder);
  FuzzCheck(!status || *status == 0 || *status == 3 || *status == -1,
            "a run returns 0, 3 (a request not done) or -1");
  const std::string installDirectory = (folder / "").string();
  for (const RecordedStart& start : recordedStarts) {
    FuzzCheck(start.directory == installDirectory, "a program starts in the install directory");
  }
  return 0;
}
