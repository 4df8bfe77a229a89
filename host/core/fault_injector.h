#pragma once
// Makes any host function fail on demand, so tests can drive the plug-in's
// error paths: "fail the Nth call of X with code C".
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace fxhost {

class FaultInjector {
 public:
  // The `nth` call (1 = the next one) of `function` from now on fails with
  // `code`; calls before it succeed.
  void arm(const std::string& function, std::int32_t code, int nth = 1);
  void disarm_all();
  // Called by each host function on entry: the code it must fail with, if any.
  std::optional<std::int32_t> take(const std::string& function);

 private:
  struct Fault {
    std::int32_t code;
    int remaining;
  };
  std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

}  // namespace fxhost
