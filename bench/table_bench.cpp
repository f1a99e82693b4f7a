// The table reader over generated files, plain and scrambled.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/file_system.h"
#include "inputs.h"
#include "tables/row_table.h"
#include "tables/scramble.h"
#include "temp_dir.h"

namespace {

// A to-do file of rows request rows, or the configuration lines of as many
// rows, scrambled; each written once per run of the benchmarks.
const std::string& InputFile(std::size_t rows, bool scrambled) {
  static const TempDir folder("zelkrun-bench-");
  static std::map<std::pair<std::size_t, bool>, std::string> written;
  std::string& path = written[{rows, scrambled}];
  if (path.empty()) {
    path = (folder.path / (std::to_string(rows) + (scrambled ? "-s" : "-p") + ".txt")).string();
    WriteFileBytes(path, scrambled ? ConfigText(rows / 3) : ToDoText(rows, 0));
  }
  return path;
}

void ReadTable(benchmark::State& state, bool scrambled) {
  const std::string& path = InputFile(static_cast<std::size_t>(state.range(0)), scrambled);
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    RowTable table;
    std::int64_t count =
        CreateTable(nullptr, OpenFile(path, "r").value, &table, scrambled ? LineCoding::kScrambled : LineCoding::kPlain).count;
    benchmark::DoNotOptimize(table.rows.data());
    FreeTableMemory(nullptr, &table, count);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ReadPlainTable(benchmark::State& state) {
  ReadTable(state, false);
}
void BM_ReadScrambledTable(benchmark::State& state) {
  ReadTable(state, true);
}

BENCHMARK(BM_ReadPlainTable)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScrambledTable)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
