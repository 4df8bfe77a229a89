#pragma once
// The host application's preferences (long values by section and key), served
// through "AEGP Persistent Data Suite".
#include <map>
#include <mutex>
#include <string>

#include "host/core/fault_injector.h"
#include "sdk/aegp_persistent_data_suite.h"

namespace fxhost {

class HostServices;

class Preferences {
 public:
  // Serves "AEGP Persistent Data Suite" through the host's broker.
  explicit Preferences(HostServices& host);

  void set_long(const std::string& section, const std::string& key, A_long value);
  bool has(const std::string& section, const std::string& key) const;
  A_long get_long(const std::string& section, const std::string& key, A_long fallback = 0) const;
  // Every value, "section / key = value" a line, sorted.
  std::string describe() const;
  // How many times any value was written (also when unchanged).
  int writes() const;

  FaultInjector& faults() { return faults_; }

 private:
  FaultInjector& faults_;
  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, A_long>> sections_;
  int writes_ = 0;
  AEGP_PersistentDataSuite3 suite_{};
};

}  // namespace fxhost
