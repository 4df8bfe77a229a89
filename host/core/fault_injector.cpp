/*
 * Keeps one armed fault per function name, guarded by a mutex; take counts calls down and removes
 * the fault once it fires.
 */
#include "host/core/fault_injector.h"

namespace fxhost {

void FaultInjector::arm(const std::string& function, std::int32_t code, int nth) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_[function] = Fault{code, nth < 1 ? 1 : nth};
}

void FaultInjector::disarm_all() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

std::optional<std::int32_t> FaultInjector::take(const std::string& function) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = faults_.find(function);
  if (it == faults_.end()) return std::nullopt;
  // With nth 3, the first and second calls leave 2 and 1 and pass; the third reaches 0 and fails.
  if (--it->second.remaining > 0) return std::nullopt;
  const std::int32_t code = it->second.code;
  faults_.erase(it);
  return code;
}

}  // namespace fxhost
