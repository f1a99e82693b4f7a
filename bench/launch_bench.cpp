// The searches of a launch and the parameter assembly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launch/parameters.h"
#include "launch/row_selection.h"

namespace {

// rows request rows below an application-list row of 150 kinds, which the
// last 150 rows request.
std::vector<std::vector<std::string>> RequestRows(std::size_t rows) {
  std::vector<std::vector<std::string>> table;
  table.push_back({"start"});
  std::vector<std::string> list;
  for (int k = 1; k <= 150; ++k) list.push_back("kind" + std::to_string(k));
  table.push_back(list);
  for (std::size_t i = 0; i < rows; ++i) {
    // The last 150 rows count down: of 1000 rows, row 849 is app849, row 850 is kind150 and row
    // 999 is kind1. With fewer than 150 rows the highest kinds go without a request.
    std::string kind =
        i + 150 >= rows ? "kind" + std::to_string(rows - i) : "app" + std::to_string(i);
    table.push_back({kind, "default", "size 1", "rate 2", "mode 3"});
  }
  return table;
}

void BM_RequestRowsOf150Kinds(benchmark::State& state) {
  const RowTable toDo = TableOfFields(RequestRows(static_cast<std::size_t>(state.range(0))));
  // Parsed before the timed loop, so that only building the index and the lookups are measured.
  std::vector<AppRequest> wanted;
  for (std::string_view appSpec : toDo[1].params) wanted.push_back(*ParseAppSpec(appSpec));
  for (auto _ : state) {
    // Rows 0 and 1 are the start row and the list, so the requests begin at 2. The index is built
    // anew in each iteration because its cost is part of the measure.
    RequestIndex index = IndexRequestRows(toDo.rows, 2, wanted);
    for (const AppRequest& request : wanted)
      benchmark::DoNotOptimize(IndexedRequestRow(index, request));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RequestRowsOf150Kinds)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

// A configuration of kinds kinds, each a Definition row and two variants;
// every kind looked up, its fast variant too.
void BM_ConfigLookups(benchmark::State& state) {
  std::vector<std::vector<std::string>> rows;
  for (std::int64_t k = 0; k < state.range(0); ++k) {
    std::string kind = "app" + std::to_string(k);
    rows.push_back({"Definition", kind, "variant", "program", "size", "rate"});
    rows.push_back({kind, "default", "/opt/" + kind, "-s", "-r"});
    rows.push_back({kind, "fast", "/opt/" + kind + "f", "--size=", "--"});
  }
  const RowTable config = TableOfFields(rows);
  for (auto _ : state) {
    ConfigIndex index = IndexConfigRows(config.rows);
    // Kind k has its Definition row at 3 * k, then default and fast: app2 has rows 6, 7 and 8.
    for (std::int64_t k = 0; k < state.range(0); ++k) {
      std::optional<std::size_t> definition =
          IndexedDefinitionRow(index, config[static_cast<std::size_t>(3 * k)].params[1]);
      benchmark::DoNotOptimize(IndexedApplicationRow(index, *definition, "fast"));
    }
  }
  // Items are kinds here, each standing for three rows.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConfigLookups)->RangeMultiplier(10)->Range(10, 100000);

void BM_AssembleParameters(benchmark::State& state) {
  std::vector<std::string> definition = {"Definition", "video", "variant", "program"};
  std::vector<std::string> application = {"video", "fast", "/opt/video"};
  std::vector<std::string> request = {"video", "fast", "DelSpace"};
  for (int v = 0; v < 20; ++v) {
    // The three rows must grow together: value0 is field 4 of the definition but field 3 of the
    // other two, which have one leading field fewer.
    definition.push_back("value" + std::to_string(v));
    // Cycles through three switch forms: v = 0 gives --, v = 1 gives --v1= and v = 2 gives -v.
    application.push_back(v % 3 == 0 ? "--" : v % 3 == 1 ? "--v" + std::to_string(v) + "=" : "-v");
    request.push_back("value" + std::to_string(v) + " " + std::to_string(v * 7));
  }
  const RowTable rows = TableOfFields({request, definition, application});
  for (auto _ : state) {
    // A new string each time, so its growth is timed too.
    std::string parameters;
    AssembleParameters(rows[0], rows[1], rows[2], &parameters);
    benchmark::DoNotOptimize(parameters.data());
  }
}
BENCHMARK(BM_AssembleParameters);

}  // namespace
