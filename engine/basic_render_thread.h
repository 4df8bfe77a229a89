#pragma once
// The one thread that owns the engine and runs every job that needs it.
// Host threads post a job with execute() and block until it has run; the
// job's failure comes back to the poster as an exception. The engine type
// is a parameter only so that the thread can be exercised without GL; the
// product uses RenderThread (render_thread.h).

#include <pthread.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "core/abort.h"
#include "engine/pbo_out_of_memory_exception.h"
#include "engine/render_command_queue.h"
#include "core/plugin_error.h"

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

  static std::shared_ptr<Engine> create_gl_engine();
  static bool wait_for_command(Queue& queue);
  static void run_pending_command(Queue& queue, Engine& engine);
  static void record_error(Queue& queue, const std::exception& error, bool out_of_memory);
};

template <class Engine>
class BasicRenderThread {
 public:
  using Job = typename RenderCommandQueue<Engine>::Job;

  // Returns once the thread runs with an engine; throws std::runtime_error
  // kEngineInitializationFailed when the engine cannot be made.
  BasicRenderThread() { start_render_thread(); }
  // Ends the job loop; the engine dies on the render thread before the join
  // returns. No execute() may be in flight.
  virtual ~BasicRenderThread() { stop_render_thread(); }
  BasicRenderThread(const BasicRenderThread&) = delete;
  BasicRenderThread& operator=(const BasicRenderThread&) = delete;

  // Runs the job on the render thread and waits for it. Throws
  // PluginOutOfMemoryError when the job ran out of memory, std::runtime_error
  // with the text of the job's standard exception, or SimpleAbortException
  // with a non-zero abort code. Never call it from a job: it would wait for
  // itself.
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
  }
  thread_ = std::thread(RenderCommandRunner<Engine>());
  wait_until_ready(queue);

  bool failed;
  {
    std::lock_guard<std::mutex> lock(queue.ready_mutex);
    failed = queue.quit;
  }
  if (failed) {
    // The thread ends by itself without an engine; a joinable thread object
    // must not be destroyed, so wait for it.
    thread_.join();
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
  std::string error_text;
  bool out_of_memory;
  int abort_code;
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
    error_text = queue.error_text;
    out_of_memory = queue.out_of_memory;
    abort_code = queue.abort_code;
  }
  if (out_of_memory) throw PluginOutOfMemoryError(error_text);
  if (!error_text.empty()) throw std::runtime_error(error_text);
  if (abort_code != 0) throw SimpleAbortException(abort_code);
}

template <class Engine>
void RenderCommandRunner<Engine>::operator()() const {
  Queue& queue = Queue::instance();
  std::shared_ptr<Engine> engine = create_gl_engine();
  // Named so that debuggers and process listings can tell it; named after the
  // engine exists, so the driver's own threads do not inherit the name.
  pthread_setname_np(pthread_self(), "tolvek-render");
  {
    std::lock_guard<std::mutex> lock(queue.ready_mutex);
    queue.ready = true;
    if (!engine) queue.quit = true;
  }
  queue.ready_condition.notify_all();
  if (!engine) return;

  engine->make_current();
  while (!wait_for_command(queue)) run_pending_command(queue, *engine);
  engine->restore_current();
  // The engine's destructor runs here, on this thread.
  engine.reset();
}

template <class Engine>
std::shared_ptr<Engine> RenderCommandRunner<Engine>::create_gl_engine() {
  try {
    return std::make_shared<Engine>();
  } catch (const std::exception& error) {
    std::cerr << error.what() << std::endl;
    return nullptr;
  }
}

template <class Engine>
bool RenderCommandRunner<Engine>::wait_for_command(Queue& queue) {
  std::unique_lock<std::mutex> lock(queue.command_mutex);
  queue.command_condition.wait(lock, [&] { return queue.pending || queue.quit; });
  queue.pending = false;
  queue.error_text.clear();
  queue.out_of_memory = false;
  queue.abort_code = 0;
  return queue.quit;
}

template <class Engine>
void RenderCommandRunner<Engine>::run_pending_command(Queue& queue, Engine& engine) {
  try {
    queue.job(engine);
  } catch (const PluginOutOfMemoryError& error) {
    record_error(queue, error, true);
  } catch (const PBOOutOfMemoryException& error) {
    record_error(queue, error, true);
  } catch (const std::exception& error) {
    record_error(queue, error, false);
  } catch (const IAbortException& abort) {
    queue.abort_code = abort.get_code();
  }
  {
    std::lock_guard<std::mutex> lock(queue.done_mutex);
    queue.done = true;
  }
  queue.done_condition.notify_all();
}

template <class Engine>
void RenderCommandRunner<Engine>::record_error(Queue& queue, const std::exception& error,
                                               bool out_of_memory) {
  std::cerr << error.what() << std::endl;
  queue.error_text = error.what();
  queue.out_of_memory = out_of_memory;
}

}  // namespace tolvek
