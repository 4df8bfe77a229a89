#pragma once
// Counts the heap allocations the calling thread makes while an action
// runs. A binary that uses it links allocation_count.cpp, whose replacement
// of the global allocation functions does the counting.

#include <cstddef>

namespace tolvek::test {

// Allocations of this thread since its first.
std::size_t allocations_so_far();

// The calling thread's allocations while `action` runs.
template <class Action>
std::size_t allocations_during(Action&& action) {
  const std::size_t before = allocations_so_far();
  action();
  return allocations_so_far() - before;
}

}  // namespace tolvek::test
