// Runs every file of the folders (or the files) named on the command line
// through the fuzz target once, in name order, without libFuzzer: the corpus
// becomes a test of every build. Fails when there is no file to run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputFiles(int argc, char* argv[]) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    // Absolute now: a target may change the working directory while it runs.
    fs::path named = fs::absolute(argv[i]);
    if (!fs::is_directory(named)) {
      files.push_back(named);
      continue;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(named)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadInput(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<fs::path> files = InputFiles(argc, argv);
  for (const fs::path& path : files) {
    std::vector<std::uint8_t> input = ReadInput(path);
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.filename().string().c_str(),
                 input.size());
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::fprintf(stderr, "replay: %zu inputs run\n", files.size());
  return files.empty() ? 1 : 0;
}
