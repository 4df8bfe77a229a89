/*
 * Keeps the live sequence handles in one process-wide set under a mutex: remembering inserts,
 * forgetting erases and the query tests membership.
 */
#include "plugin/sequence_handle_registry.h"

#include <mutex>
#include <unordered_set>

namespace tolvek {

namespace {

// Host threads set up and tear down instances side by side.
struct SequenceHandles {
  std::mutex mutex;
  std::unordered_set<PF_Handle> live;
};

SequenceHandles& sequence_handles() {
  // Built on first use, which the language makes thread-safe.
  static SequenceHandles handles;
  return handles;
}

}  // namespace

void remember_sequence_handle(PF_Handle handle) {
  SequenceHandles& handles = sequence_handles();
  const std::lock_guard<std::mutex> lock(handles.mutex);
  // Remembering a handle already present leaves one entry.
  handles.live.insert(handle);
}

void forget_sequence_handle(PF_Handle handle) noexcept {
  SequenceHandles& handles = sequence_handles();
  const std::lock_guard<std::mutex> lock(handles.mutex);
  // Forgetting a handle never remembered changes nothing.
  handles.live.erase(handle);
}

bool holds_original_sequence_record(PF_Handle handle) {
  SequenceHandles& handles = sequence_handles();
  const std::lock_guard<std::mutex> lock(handles.mutex);
  return handles.live.count(handle) != 0;
}

}  // namespace tolvek
