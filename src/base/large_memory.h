// Memory for the few buffers of many megabytes that a large table file needs,
// each filled once from start to end.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

// A block of bytes, at least 16-byte aligned; std::bad_alloc when memory
// cannot be had. Where the system offers it, a block of some megabytes is
// held in huge pages, so that filling it costs one page fault per 2 MiB
// rather than one per 4 KiB.
void* AllocLarge(std::size_t bytes);

// Releases a block of AllocLarge(bytes).
void FreeLarge(void* block, std::size_t bytes);

// The allocator of a std::vector that holds such a buffer.
template <class T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocLarge(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) { FreeLarge(block, n * sizeof(T)); }

  // Elements are default-initialised: room about to be read or written into
  // is never cleared first, so its pages are touched once.
  template <class U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};
