// A stand-in for a ZELK client: records the arguments it was given and the
// directory it was started in, for the end-to-end tests to read.
//
// The record goes into the working directory as NAME.PID.record, where NAME is
// the stem of the program's own file name: one "cwd=" line, then one "arg="
// line per argument after argv[0]. It is written under a temporary name and
// renamed, so a reader never sees half a record.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

int main(int argc, char* argv[]) {
  namespace fs = std::filesystem;
  std::string stem = fs::path(argc > 0 ? argv[0] : "client").stem().string();
  // Windows hands argv[0] over as typed; strip a path the stem function kept.
  std::size_t slash = stem.find_last_of("\\/");
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  std::string name = stem + "." + std::to_string(getpid()) + ".record";
  {
    std::ofstream out(name + ".part", std::ios::binary);
    out << "cwd=" << fs::current_path().string() << "\n";
    for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  }
  std::error_code error;
  fs::rename(name + ".part", name, error);
  return error ? 1 : 0;
}
