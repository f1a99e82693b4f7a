// Writes the inputs of bench/run.sh into a folder:
//   make_inputs FOLDER
// todo-1e4.txt, todo-1e5.txt, todo-1e6.txt (request rows only),
// listed-1e6.txt (150 listed kinds above the same 10^6 rows), one-app.txt
// (one application to start) and zelkconf.txt (its configuration).
#include <cstdio>
#include <string>

#include "inputs.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  bool ok = WriteFileBytes(folder + "todo-1e4.txt", ToDoText(10000, 0)) &&
            WriteFileBytes(folder + "todo-1e5.txt", ToDoText(100000, 0)) &&
            WriteFileBytes(folder + "todo-1e6.txt", ToDoText(1000000, 0)) &&
            WriteFileBytes(folder + "listed-1e6.txt", ToDoText(1000000, 150)) &&
            WriteFileBytes(folder + "one-app.txt", OneApplicationToDo()) &&
            WriteFileBytes(folder + "zelkconf.txt", ConfigText(0));
  if (!ok) std::fprintf(stderr, "make_inputs: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
