#pragma once
// The task scheduler that copies pixel rows in parallel (upload_visitor).
// Its worker threads run code of the TBB library, which goes away with the
// deliverable when the host links no TBB of its own; so the engine that
// starts them waits for them before it goes. Made first and ended last of
// the engine's members, on the thread that runs the row copies.

#include <tbb/global_control.h>

namespace tolvek {

class TaskScheduler {
 public:
  TaskScheduler();
  // Joins the worker threads when nothing else in the process uses the
  // scheduler any more. Otherwise (another deliverable, or a host that runs
  // TBB itself, which then keeps the library loaded) they stay to the last
  // user.
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

 private:
  tbb::task_scheduler_handle handle_;
};

}  // namespace tolvek
