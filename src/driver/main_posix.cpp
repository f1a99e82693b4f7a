// The entry on POSIX: the arguments are already the bytes the program holds.
#include "driver/run.h"

int main(int argc, char* argv[]) {
  return RunZelkrun(argc, argv);
}
