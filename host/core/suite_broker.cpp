/*
 * Maps (name, version) pairs to the suite pointers served and counts, per calling thread,
 * acquisitions not yet released. A refusal or an injected fault makes acquire fail even for a
 * served suite. take_unreleased reports the calling thread's leftovers and forgets them.
 */
#include "host/core/suite_broker.h"

namespace fxhost {

SuiteBroker::SuiteBroker(RuleLog& log, FaultInjector& faults) : log_(log), faults_(faults) {}

void SuiteBroker::serve(const std::string& name, std::int32_t version, const void* suite) {
  std::lock_guard<std::mutex> lock(mutex_);
  suites_[{name, version}] = suite;
}

void SuiteBroker::refuse(const std::string& name, std::int32_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  refused_.insert({name, version});
}

SPErr SuiteBroker::acquire(const char* name, std::int32_t version, const void** suite) {
  if (!name || !suite) return kSPSuiteNotFoundError;
  *suite = nullptr;
  if (faults_.take(std::string("AcquireSuite ") + name)) return kSPSuiteNotFoundError;
  std::lock_guard<std::mutex> lock(mutex_);
  const Key key{name, version};
  // A refusal wins over a served suite of the same name and version.
  if (refused_.count(key)) return kSPSuiteNotFoundError;
  auto it = suites_.find(key);
  if (it == suites_.end()) return kSPSuiteNotFoundError;
  *suite = it->second;
  ++outstanding_[std::this_thread::get_id()][key];
  ++acquisitions_;
  return kSPNoError;
}

SPErr SuiteBroker::release(const char* name, std::int32_t version) {
  if (!name) return kSPSuiteNotFoundError;
  const Key key{name, version};
  std::unique_lock<std::mutex> lock(mutex_);
  auto& mine = outstanding_[std::this_thread::get_id()];
  auto it = mine.find(key);
  if (it == mine.end()) {
    // The broker's lock is released before logging, so the log's mutex is never taken while the
    // broker's lock is held.
    lock.unlock();
    log_.violation("release of suite \"" + key.first + "\" v" + std::to_string(version) +
                   " that was not acquired");
    return kSPSuiteNotFoundError;
  }
  // A count that reaches zero is erased, so take_unreleased lists only suites still held. For
  // example, a suite acquired twice and released once shows as x1.
  if (--it->second == 0) mine.erase(it);
  return kSPNoError;
}

std::vector<std::string> SuiteBroker::take_unreleased() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> left;
  auto mine = outstanding_.find(std::this_thread::get_id());
  if (mine == outstanding_.end()) return left;
  for (const auto& [key, count] : mine->second)
    left.push_back("\"" + key.first + "\" v" + std::to_string(key.second) + " x" +
                   std::to_string(count));
  outstanding_.erase(mine);
  return left;
}

int SuiteBroker::acquisitions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return acquisitions_;
}

}  // namespace fxhost
