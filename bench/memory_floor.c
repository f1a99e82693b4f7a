// The floor of a large table read: a program that does nothing but take as
// much fresh memory as zelkrun's peak and touch every page of it once, in
// blocks held in huge pages where the system grants them, as zelkrun's are;
// with "4k", in ordinary pages, to show what the huge pages save.
//   zelkrun_bench_memory_floor MIB [4k]
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

int main(int argc, char** argv) {
  const size_t hugePage = (size_t)2 << 20;
  size_t mib = argc > 1 ? (size_t)strtoul(argv[1], NULL, 10) : 0;
  size_t bytes = (mib << 20) / hugePage * hugePage;
  if (bytes == 0) return 0;
  volatile char* block = aligned_alloc(hugePage, bytes);
  if (block == NULL) return 1;
#ifdef MADV_HUGEPAGE
  if (argc < 3 || strcmp(argv[2], "4k") != 0) madvise((void*)block, bytes, MADV_HUGEPAGE);
#endif
  for (size_t i = 0; i < bytes; i += 4096) block[i] = 1;
  free((void*)block);
  return 0;
}
