/*
 * Hands suites to plug-ins by name and version and keeps count of what each host thread holds.
 * serve and refuse fill the tables under the mutex. The constructor points basic_ at two free
 * functions, and those reach whichever broker set_active last stored, so a broker must be made
 * active before a plug-in calls through them. acquire hands out a served, unrefused suite and adds
 * one to the calling thread's count; release takes one off, and take_unreleased reports and clears
 * what the calling thread still holds.
 */
#include "host/suite_broker.h"

#include <atomic>

namespace fxhost {

namespace {
// Shared by every thread; while it is null, both entries report the suite as not found.
std::atomic<SuiteBroker*> active_broker{nullptr};
// Per host thread: what it acquired and has not released, by suite.
thread_local std::map<std::pair<std::string, std::int32_t>, int> outstanding;

SPErr acquire_entry(const char* name, std::int32_t version, const void** suite) {
  SuiteBroker* broker = active_broker.load();
  return broker ? broker->acquire(name, version, suite) : kSPSuiteNotFoundError;
}
SPErr release_entry(const char* name, std::int32_t version) {
  SuiteBroker* broker = active_broker.load();
  return broker ? broker->release(name, version) : kSPSuiteNotFoundError;
}
}  // namespace

SuiteBroker::SuiteBroker(RuleLog& log, FaultInjector& faults) : log_(log), faults_(faults) {
  basic_.AcquireSuite = acquire_entry;
  basic_.ReleaseSuite = release_entry;
}

void SuiteBroker::set_active(SuiteBroker* broker) { active_broker.store(broker); }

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
  // The fault is consulted after *suite is cleared and before the lock, so an injected failure
  // leaves the caller a null suite.
  if (faults_.take(std::string("AcquireSuite ") + name)) return kSPSuiteNotFoundError;
  std::lock_guard<std::mutex> lock(mutex_);
  const Key key{name, version};
  // A refused suite stays unavailable even when it is also served.
  if (refused_.count(key)) return kSPSuiteNotFoundError;
  auto it = suites_.find(key);
  if (it == suites_.end()) return kSPSuiteNotFoundError;
  *suite = it->second;
  // The count is kept per calling thread, so a release made on another thread finds no count there
  // and is logged.
  ++outstanding[key];
  ++acquisitions_;
  return kSPNoError;
}

SPErr SuiteBroker::release(const char* name, std::int32_t version) {
  if (!name) return kSPSuiteNotFoundError;
  const Key key{name, version};
  auto it = outstanding.find(key);
  if (it == outstanding.end() || it->second == 0) {
    log_.violation("release of suite \"" + key.first + "\" v" + std::to_string(version) +
                   " that was not acquired");
    return kSPSuiteNotFoundError;
  }
  // Erasing at zero keeps take_unreleased from listing suites that were fully released. Example:
  // two acquires and one release of "X" v2 leave it listed as "X" v2 x1.
  if (--it->second == 0) outstanding.erase(it);
  return kSPNoError;
}

std::vector<std::string> SuiteBroker::take_unreleased() {
  std::vector<std::string> left;
  for (const auto& [key, count] : outstanding)
    left.push_back("\"" + key.first + "\" v" + std::to_string(key.second) + " x" +
                   std::to_string(count));
  outstanding.clear();
  return left;
}

int SuiteBroker::acquisitions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return acquisitions_;
}

}  // namespace fxhost
