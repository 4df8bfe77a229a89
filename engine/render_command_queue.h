#pragma once
// The one job slot shared by the render thread and every posting thread,
// with its flags and their three mutex and condition pairs (ready, command,
// done) plus the posting mutex that admits one poster at a time. It lives
// as long as the library; render threads come and go around it.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

namespace tolvek {

template <class Engine>
struct RenderCommandQueue {
  using Job = std::function<void(Engine&)>;

  // Guarded by ready_mutex (quit too, during start-up).
  bool ready = false;
  bool engine_out_of_memory = false;  // why it quit at start-up
  std::mutex ready_mutex;
  std::condition_variable ready_condition;

  // Guarded by command_mutex.
  bool quit = false;
  bool pending = false;
  Job job;
  std::mutex command_mutex;
  std::condition_variable command_condition;

  // Guarded by done_mutex; setting done hands the job's outcome over.
  bool done = false;
  std::mutex done_mutex;
  std::condition_variable done_condition;

  // What the poster of the last job rethrows; empty when the job ended well.
  std::exception_ptr failure;

  std::mutex posting_mutex;

  static RenderCommandQueue& instance() {
    static RenderCommandQueue queue;
    return queue;
  }
};

}  // namespace tolvek
