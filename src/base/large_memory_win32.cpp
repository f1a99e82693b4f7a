// Large blocks on Windows: ordinary heap memory (large pages there need a
// privilege that a launcher does not hold).
#include "base/large_memory.h"

void* AllocLarge(std::size_t bytes) {
  return ::operator new(bytes);
}

void FreeLarge(void* block, std::size_t /*bytes*/) {
  ::operator delete(block);
}
