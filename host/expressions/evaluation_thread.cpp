#include "host/expressions/evaluation_thread.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstddef>
#include <exception>

#include "host/core/system_error_text.h"

namespace fxhost {

namespace {

// The most stack one engine was seen to use, each of its limits reached
// (Duktape 2.7, measured by the pages a run touched): 0.5 MB for the native
// calls (a map() inside a map() ... a thousand calls deep), 1 MB for the
// compiler (source text nested 2500 deep), 1.6 MB for a regular expression
// (10000 groups deep), 0.2 MB for JSON 1000 deep; and most of all 78 MB for
// JSON.stringify called from its own replacer at each of 1000 levels, as
// far as the native calls go (coroutines do not add to that: the limit is
// the engine's, not the coroutine's). Reserved address space, touched only
// as deep as an expression goes: room to spare costs nothing.
constexpr std::size_t kStack = std::size_t(256) << 20;
// Below the stack, never mapped: what overruns it stops there.
constexpr std::size_t kGuard = std::size_t(64) << 10;

struct Work {
  const std::function<void()>* work;
  std::exception_ptr thrown;
};

void* run(void* data) {
  Work& work = *static_cast<Work*>(data);
  try {
    (*work.work)();
  } catch (...) {
    work.thrown = std::current_exception();
  }
  return nullptr;
}

class Stack {
 public:
  Stack()
      : region_(mmap(nullptr, kGuard + kStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0)),
        error_(region_ == MAP_FAILED ? errno : 0) {
    if (!error_ && mprotect(region_, kGuard, PROT_NONE) != 0) error_ = errno;
  }
  ~Stack() {
    if (region_ != MAP_FAILED) munmap(region_, kGuard + kStack);
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  int error() const { return error_; }
  void* bottom() const { return static_cast<char*>(region_) + kGuard; }

 private:
  void* region_;
  int error_;
};

}  // namespace

std::optional<std::string> run_on_own_thread(const std::function<void()>& work) {
  const Stack stack;
  if (stack.error())
    return "no room for a stack of " + std::to_string(kStack >> 20) +
           " MiB: " + system_error_text(stack.error());
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack.bottom(), kStack);
  Work running{&work, nullptr};
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, run, &running);
  pthread_attr_destroy(&attributes);
  if (error != 0) return system_error_text(error);
  pthread_join(thread, nullptr);
  if (running.thrown) std::rethrow_exception(running.thrown);
  return std::nullopt;
}

}  // namespace fxhost
