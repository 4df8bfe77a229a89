#pragma once
// The one thread that owns the engine and runs every job that needs it.
// Host threads post a job with execute() and block until it has run; the
// job's failure comes back to the poster as an exception. The engine type
// is a parameter only so that the thread can be exercised without GL; the
// product uses RenderThread (render_thread.h).

#include <pthread.h>

#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/abort.h"
#include "core/debug_output.h"
#include "core/plugin_error.h"
#include "engine/gl_engine_error.h"
#include "engine/pbo_out_of_memory_exception.h"
#include "engine/render_command_queue.h"

namespace tolvek {

inline constexpr const char* kEngineInitializationFailed =
    "Tolvek OpenGL Engine Initialization Failed.";

// Thread body: makes the engine, reports readiness, runs jobs until quit and
// destroys the engine before the thread ends.
template <class Engine>
class RenderCommandRunner {
 public:
  void operator()() const;

 private:
  using Queue = RenderCommandQueue<Engine>;

  static std::shared_ptr<Engine> create_gl_engine(bool& out_of_memory);
  static bool wait_for_command(Queue& queue);
  static void run_pending_command(Queue& queue, Engine& engine);
  static std::exception_ptr failure_for_poster() noexcept;
  static std::exception_ptr classify_failure();
  static std::exception_ptr out_of_memory_failure() noexcept;
  static std::exception_ptr text_failure(const std::exception& error, bool out_of_memory);
};

template <class Engine>
class BasicRenderThread {
 public:
  using Job = typename RenderCommandQueue<Engine>::Job;

  // Returns once the thread runs with an engine; throws std::runtime_error
  // kEngineInitializationFailed when the engine cannot be made, and
  // PluginOutOfMemoryError with that text when memory ran out making it.
  BasicRenderThread() { start_render_thread(); }
  // Ends the job loop; the engine dies on the render thread before the join
  // returns. No execute() may be in flight.
  virtual ~BasicRenderThread() { stop_render_thread(); }
  BasicRenderThread(const BasicRenderThread&) = delete;
  BasicRenderThread& operator=(const BasicRenderThread&) = delete;

  // Runs the job on the render thread and waits for it. Throws
  // PluginOutOfMemoryError when the job ran out of memory, std::runtime_error
  // with the text of the job's standard exception, SimpleAbortException with
  // a non-zero abort code, and anything else the job threw (host error codes
  // among them) as it was thrown. Never call it from a job: it would wait
  // for itself.
  void execute(Job job);

 private:
  using Queue = RenderCommandQueue<Engine>;

  void start_render_thread();
  void wait_until_ready(Queue& queue);
  void stop_render_thread();

  std::thread thread_;
};

template <class Engine>
void BasicRenderThread<Engine>::start_render_thread() {
  Queue& queue = Queue::instance();
  {
    std::lock_guard<std::mutex> lock(queue.ready_mutex);
    queue.ready = false;
    queue.quit = false;
    queue.engine_out_of_memory = false;
  }
  thread_ = std::thread(RenderCommandRunner<Engine>());
  wait_until_ready(queue);

  bool failed, out_of_memory;
  {
    std::lock_guard<std::mutex> lock(queue.ready_mutex);
    failed = queue.quit;
    out_of_memory = queue.engine_out_of_memory;
  }
  if (failed) {
    // The thread ends by itself without an engine; a joinable thread object
    // must not be destroyed, so wait for it.
    thread_.join();
    // Out of memory is the host's to hear as its result code.
    if (out_of_memory) throw PluginOutOfMemoryError(kEngineInitializationFailed);
    throw std::runtime_error(kEngineInitializationFailed);
  }
}

template <class Engine>
void BasicRenderThread<Engine>::wait_until_ready(Queue& queue) {
  std::unique_lock<std::mutex> lock(queue.ready_mutex);
  queue.ready_condition.wait(lock, [&] { return queue.ready; });
}

template <class Engine>
void BasicRenderThread<Engine>::stop_render_thread() {
  Queue& queue = Queue::instance();
  {
    std::lock_guard<std::mutex> lock(queue.command_mutex);
    queue.quit = true;
  }
  queue.command_condition.notify_all();
  thread_.join();
}

template <class Engine>
void BasicRenderThread<Engine>::execute(Job job) {
  Queue& queue = Queue::instance();
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> posting(queue.posting_mutex);
    {
      std::lock_guard<std::mutex> lock(queue.command_mutex);
      queue.pending = true;
      queue.job = std::move(job);
    }
    queue.command_condition.notify_all();
    {
      std::unique_lock<std::mutex> lock(queue.done_mutex);
      queue.done_condition.wait(lock, [&] { return queue.done; });
      queue.done = false;
    }
    failure = std::move(queue.failure);
  }
  if (failure) std::rethrow_exception(failure);
}

template <class Engine>
void RenderCommandRunner<Engine>::operator()() const {
  Queue& queue = Queue::instance();
  bool out_of_memory = false;
  std::shared_ptr<Engine> engine = create_gl_engine(out_of_memory);
  // Named so that debuggers and process listings can tell it; named after the
  // engine exists, so the driver's own threads do not inherit the name.
  pthread_setname_np(pthread_self(), "tolvek-render");
  {
    std::lock_guard<std::mutex> lock(queue.ready_mutex);
    queue.ready = true;
    if (!engine) {
      queue.quit = true;
      queue.engine_out_of_memory = out_of_memory;
    }
  }
  queue.ready_condition.notify_all();
  if (!engine) return;

  engine->make_current();
  while (!wait_for_command(queue)) run_pending_command(queue, *engine);
  engine->restore_current();
  // The engine's destructor runs here, on this thread.
  engine.reset();
}

// Whether a failure is memory running out, which the host hears of as its
// out-of-memory result rather than as a text.
inline bool is_out_of_memory(const std::exception& error) {
  return dynamic_cast<const std::bad_alloc*>(&error) ||
         dynamic_cast<const PluginOutOfMemoryError*>(&error) ||
         dynamic_cast<const PBOOutOfMemoryException*>(&error) ||
         dynamic_cast<const GlOutOfMemoryError*>(&error);
}

template <class Engine>
std::shared_ptr<Engine> RenderCommandRunner<Engine>::create_gl_engine(bool& out_of_memory) {
  try {
    return std::make_shared<Engine>();
  } catch (const std::exception& error) {
    // Only this thread knows why the engine is missing: the start's failure
    // says no more than that. Lack of memory is said by its result code, in
    // the host's words; the engine's own (a GL call's source position) are
    // debug output then.
    out_of_memory = is_out_of_memory(error);
    print_debug_line(error.what(), out_of_memory ? DebugText::kVerbose : DebugText::kError);
    return nullptr;
  } catch (...) {
    // Whatever else it throws, the engine is missing all the same, and an
    // exception leaving the thread would end the process.
    return nullptr;
  }
}

template <class Engine>
bool RenderCommandRunner<Engine>::wait_for_command(Queue& queue) {
  std::unique_lock<std::mutex> lock(queue.command_mutex);
  queue.command_condition.wait(lock, [&] { return queue.pending || queue.quit; });
  queue.pending = false;
  queue.failure = nullptr;
  return queue.quit;
}

template <class Engine>
void RenderCommandRunner<Engine>::run_pending_command(Queue& queue, Engine& engine) {
  try {
    queue.job(engine);
  } catch (...) {
    // Nothing may leave the thread: it would end the process.
    queue.failure = failure_for_poster();
  }
  {
    std::lock_guard<std::mutex> lock(queue.done_mutex);
    queue.done = true;
  }
  queue.done_condition.notify_all();
}

// Called while the job's exception is being handled. Standard exceptions
// reach the poster as a runtime error with their text (out of memory, the
// allocator's and GL's included, as PluginOutOfMemoryError) and aborts as a
// SimpleAbortException with their code; host error codes and anything else
// go over as thrown, so the error guard answers them as if the poster had
// thrown them itself. A failure the poster gets is the poster's to report
// (a host shows it as the command's result): this thread writes its text as
// debug output only, so that it is not shown twice. Never throws: whatever
// fails while the failure is made goes over itself.
template <class Engine>
std::exception_ptr RenderCommandRunner<Engine>::failure_for_poster() noexcept {
  try {
    return classify_failure();
  } catch (...) {
    return std::current_exception();
  }
}

template <class Engine>
std::exception_ptr RenderCommandRunner<Engine>::classify_failure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return out_of_memory_failure();
  } catch (const std::exception& error) {
    return text_failure(error, is_out_of_memory(error));
  } catch (const IAbortException& abort) {
    const int code = abort.get_code();
    return code == 0 ? nullptr : std::make_exception_ptr(SimpleAbortException(code));
  } catch (...) {
    return std::current_exception();
  }
}

// Memory has run out: the report and the failure are made without new
// text.
template <class Engine>
std::exception_ptr RenderCommandRunner<Engine>::out_of_memory_failure() noexcept {
  debug_output("Out of memory.\n");
  try {
    return std::make_exception_ptr(PluginOutOfMemoryError("Out of memory."));
  } catch (...) {
    return std::current_exception();
  }
}

template <class Engine>
std::exception_ptr RenderCommandRunner<Engine>::text_failure(const std::exception& error,
                                                             bool out_of_memory) {
  // A failure without text reaches no one else.
  const bool handed_over = out_of_memory || *error.what() != '\0';
  print_debug_line(error.what(), handed_over ? DebugText::kVerbose : DebugText::kError);
  if (out_of_memory) return std::make_exception_ptr(PluginOutOfMemoryError(error.what()));
  if (!handed_over) return nullptr;
  return std::make_exception_ptr(std::runtime_error(error.what()));
}

}  // namespace tolvek
