#pragma once
// The host's suite broker. Each host area registers the suites it serves by
// name and version; a suite or version nobody serves is refused. Every
// acquisition must be released by the end of the command that made it.
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/fault_injector.h"
#include "host/core/rule_log.h"
#include "sdk/sp_basic.h"

namespace fxhost {

class SuiteBroker {
 public:
  SuiteBroker(RuleLog& log, FaultInjector& faults);
  SuiteBroker(const SuiteBroker&) = delete;
  SuiteBroker& operator=(const SuiteBroker&) = delete;

  void serve(const std::string& name, std::int32_t version, const void* suite);
  // Tests: make one suite impossible to acquire.
  void refuse(const std::string& name, std::int32_t version);

  SPErr acquire(const char* name, std::int32_t version, const void** suite);
  SPErr release(const char* name, std::int32_t version);

  // Acquisitions the calling thread has not released yet, each "name vN";
  // the host checks it after every command and forgets them.
  std::vector<std::string> take_unreleased();
  // Suites acquired so far (all threads), for tests.
  int acquisitions() const;

 private:
  using Key = std::pair<std::string, std::int32_t>;
  RuleLog& log_;
  FaultInjector& faults_;
  mutable std::mutex mutex_;
  std::map<Key, const void*> suites_;
  std::set<Key> refused_;
  // Per host thread: what it acquired and has not released, by suite.
  std::map<std::thread::id, std::map<Key, int>> outstanding_;
  int acquisitions_ = 0;
};

}  // namespace fxhost
