/*
 * Replaces the global new and delete so that each allocation through them adds one to a per-thread
 * counter, which allocations_so_far reports; memory comes from malloc and goes back through free.
 */
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t allocations = 0;

void* allocate(std::size_t size) {
  ++allocations;
  // A zero-size request asks malloc for one byte, and a failed one throws bad_alloc.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

namespace tolvek::test {

std::size_t allocations_so_far() { return allocations; }

}  // namespace tolvek::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
