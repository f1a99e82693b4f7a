// The floor of a one-application run: a program that does nothing but start
// /bin/true -a 1, as zelkrun's request would, and does not wait for it.
#include <spawn.h>
#include <stddef.h>

extern char** environ;

int main() {
  char program[] = "/bin/true";
  char name[] = "true";
  char option[] = "-a";
  char value[] = "1";
  char* args[] = {name, option, value, NULL};
  pid_t child = 0;
  return posix_spawn(&child, program, NULL, NULL, args, environ) == 0 ? 0 : 1;
}
