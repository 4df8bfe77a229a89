#pragma once
// Deleter of the pointers a RecyclingPool hands out: when the last holder
// lets go, the object goes back onto its key's stack of free objects, or is
// released when that stack is full.

#include <cstddef>
#include <deque>
#include <memory>
#include <stack>
#include <utility>

namespace tolvek {

template <class Object>
using FreeStack = std::stack<std::shared_ptr<Object>, std::deque<std::shared_ptr<Object>>>;

template <class Object>
class recycling_deleter {
 public:
  recycling_deleter(std::shared_ptr<FreeStack<Object>> stack, int free_limit,
                    std::shared_ptr<Object> owner)
      : stack_(std::move(stack)), free_limit_(free_limit), owner_(std::move(owner)) {}

  void operator()(Object*) {
    // Taken out first, so that whatever happens below this deleter keeps no
    // reference to the object or the stack after it ran.
    std::shared_ptr<FreeStack<Object>> stack = std::move(stack_);
    std::shared_ptr<Object> owner = std::move(owner_);
    if (stack->size() < static_cast<std::size_t>(free_limit_)) stack->push(std::move(owner));
  }

 private:
  std::shared_ptr<FreeStack<Object>> stack_;
  int free_limit_;
  std::shared_ptr<Object> owner_;
};

}  // namespace tolvek
