// A demo ZELK client for the example run: it appends one line saying where it
// was started and with which arguments to demo-client.txt in its working
// directory.
#include <filesystem>
#include <fstream>

int main(int argc, char* argv[]) {
  std::ofstream out("demo-client.txt", std::ios::app);
  out << "started in " << std::filesystem::current_path().string() << " with arguments:";
  for (int i = 1; i < argc; ++i) out << " [" << argv[i] << "]";
  out << "\n";
  return 0;
}
