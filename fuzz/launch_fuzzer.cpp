// The launch over tables built from the input: the to-do part read as the
// to-do table, the configuration part stored scrambled and read back as the
// configuration table. Every field of the application-list row is launched,
// with the platform's start replaced by a recorder.
#include <cstdio>
#include <string>

#include "base/globals.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "launch/launch.h"
#include "shell_recorder.h"
#include "tables/row_table.h"
#include "tables/todo_rows.h"

namespace {

RowTable ReadTable(const std::filesystem::path& path, std::string_view bytes, int scrambled) {
  WriteFileBytes(path, bytes);
  RowTable table;
  CreateTable(nullptr, OpenFile(path.string(), "r").value, &table, scrambled);
  return table;
}

// The row after the last start row, as the scan finds it; without a start
// row the first row stands in, so that every input reaches a launch.
std::size_t ApplicationListRow(const RowTable& toDoTable) {
  std::size_t row = 0;
  for (std::size_t i = 0; i < toDoTable.size(); ++i) {
    if (IsRowOfKind(toDoTable[i], kStartKeyword)) row = i + 1;
  }
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToDoAndConfig parts = SplitInput(InputText(data, size));
  RowTable toDoTable = ReadTable(WorkFolder() / "todo.txt", parts.toDo, 0);
  RowTable configTable = ReadTable(WorkFolder() / "zelkconf.txt", StoredConfig(parts.config), 1);
  std::size_t listRow = ApplicationListRow(toDoTable);
  if (listRow >= toDoTable.size()) return 0;

  ZELKPATH = (WorkFolder() / "").string();
  DebugLog log = FileLog(OpenFile((WorkFolder() / "zelklog.txt").string(), "w").value, 1);
  const LaunchIndex index = IndexLaunchRows(toDoTable, static_cast<int>(listRow) + 1, configTable);
  ClearRecordedStarts();
  for (std::string_view appSpec : toDoTable[listRow].params) {
    std::size_t before = recordedStarts.size();
    Launch(&log, appSpec, toDoTable, configTable, index);
    FuzzCheck(recordedStarts.size() <= before + 1, "one launch starts one program at most");
  }
  for (const RecordedStart& start : recordedStarts) {
    FuzzCheck(start.directory == ZELKPATH, "a program starts in the install directory");
  }
  return 0;
}
