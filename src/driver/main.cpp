/*
 * Passes the arguments unchanged to RunZelkrun, whose result becomes the exit status.
 */
#include "driver/run.h"

int main(int argc, char* argv[]) {
  return RunZelkrun(argc, argv);
}
