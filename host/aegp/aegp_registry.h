#pragma once
// AEGP registration: the host hands each registering effect a plug-in id and
// checks the id on every later AEGP call that carries one.
#include <map>
#include <mutex>
#include <string>

#include "host/core/fault_injector.h"
#include "host/core/rule_log.h"
#include "sdk/aegp_utility_suite.h"

namespace fxhost {

class HostServices;

class AegpRegistry {
 public:
  // Serves "AEGP Utility Suite" through the host's broker.
  explicit AegpRegistry(HostServices& host);

  A_Err register_plugin(const A_char* name, AEGP_PluginID* id);
  // False (and a broken rule) for an id the host never handed out.
  bool check(AEGP_PluginID id, const char* caller);
  // The name registered under `id`, empty when none.
  std::string name_of(AEGP_PluginID id) const;

 private:
  FaultInjector& faults_;
  RuleLog& log_;
  mutable std::mutex mutex_;
  std::map<AEGP_PluginID, std::string> plugins_;
  AEGP_PluginID next_id_ = 101;
  AEGP_UtilitySuite11 utility_{};
};

}  // namespace fxhost
