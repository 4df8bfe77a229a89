/*
 * Replaces the program's global operator new and delete so that every request is counted. Each new
 * form adds the requested size to one atomic total before allocating, and bytes_allocated reads
 * that total. Throwing forms turn a null from allocate into std::bad_alloc, while nothrow forms
 * hand the null back. Alignments above std::max_align_t go through posix_memalign and smaller ones
 * through malloc. Every delete form passes the memory to free, which accepts both kinds. Deletes
 * never subtract, so the total only grows.
 */
#include "allocated_bytes.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Atomic so that allocations on several threads all add to the total without losing any count;
// nothing ever decreases it.
std::atomic<std::uint64_t> asked{0};

// The size is counted before a zero request becomes 1, so new of 0 bytes adds nothing to the
// total. The default alignment of 0 takes the malloc path.
void* allocate(std::size_t size, std::size_t alignment = 0) {
  asked += size;
  // malloc(0) may return null, which the throwing forms would mistake for running out of memory.
  if (size == 0) size = 1;
  void* memory = nullptr;
  // A nonzero result from posix_memalign is turned into an explicit null, so the callers see one
  // failure signal.
  if (alignment <= alignof(std::max_align_t))
    memory = std::malloc(size);
  else if (posix_memalign(&memory, alignment, size) != 0)
    memory = nullptr;
  return memory;
}

void* allocate_or_throw(std::size_t size, std::size_t alignment = 0) {
  void* memory = allocate(size, alignment);
  if (!memory) throw std::bad_alloc();
  return memory;
}

}  // namespace

// Reads the running total. Comparing two readings gives what a piece of work asked for, even if it
// freed everything again.
std::uint64_t bytes_allocated() { return asked; }

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate_or_throw(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate_or_throw(size, std::size_t(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate(size, std::size_t(alignment));
}

// free accepts memory from both malloc and posix_memalign, so every delete form, sized or aligned,
// can ignore its extra arguments.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(memory);
}
