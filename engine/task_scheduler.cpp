#include "engine/task_scheduler.h"

#include <new>

namespace tolvek {

TaskScheduler::TaskScheduler() : handle_(tbb::attach{}) {}

TaskScheduler::~TaskScheduler() {
  // False when another user keeps the workers: nothing to wait for then.
  tbb::finalize(handle_, std::nothrow);
}

}  // namespace tolvek
