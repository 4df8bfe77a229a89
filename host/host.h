#pragma once
// The simulated host: loads one deliverable and calls its commands with
// in-data and out-data it owns, serving every callback and suite the
// plug-in uses and checking the host's rules after each call.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/aegp_registry.h"
#include "host/call_result.h"
#include "host/effect_instance.h"
#include "host/fault_injector.h"
#include "host/handle_table.h"
#include "host/param_registry.h"
#include "host/plugin_arbitrary_data.h"
#include "host/plugin_library.h"
#include "host/preferences.h"
#include "host/rule_log.h"
#include "host/string_writer.h"
#include "host/suite_broker.h"
#include "sdk/pf_ansi_suite.h"
#include "sdk/pf_effect.h"

namespace fxhost {

class Host {
 public:
  // One host per process at a time: the plug-in's callbacks carry no host
  // pointer, so they reach the one live host.
  explicit Host(const std::string& plugin_path);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  static Host& current();

  const PluginLibrary& library() const { return library_; }

  // Calls one command. Other threads may call at the same time; each call
  // works on its own copy of the in-data and out-data.
  CallResult call(PF_Cmd command, PF_ParamDef* params[] = nullptr, PF_LayerDef* output = nullptr,
                  void* extra = nullptr);

  // Parameter set-up: the effect declares its parameters into the host's
  // registry. A declaration the host refuses, or a count that does not match
  // the list, fails the set-up with the registry's reason as the message.
  CallResult setup_params();
  // A new instance with every parameter at its default.
  std::unique_ptr<EffectInstance> make_instance();

  // The out-data as the last finished call left it.
  PF_OutData out_data() const;
  PF_InData in_data() const;

  HandleTable& handles() { return handles_; }
  SuiteBroker& suites() { return suites_; }
  FaultInjector& faults() { return faults_; }
  RuleLog& log() { return log_; }
  StringWriter& strings() { return strings_; }
  AegpRegistry& aegp() { return aegp_; }
  ParamRegistry& params() { return params_; }
  PluginArbitraryData& arbitrary() { return arbitrary_; }
  Preferences& preferences() { return preferences_; }

 private:
  void serve_suites();

  RuleLog log_;
  FaultInjector faults_;
  HandleTable handles_;
  SuiteBroker suites_;
  StringWriter strings_;
  AegpRegistry aegp_;
  Preferences preferences_;
  PluginLibrary library_;
  // After the library: their handles go back through the effect, which must
  // still be loaded.
  PluginArbitraryData arbitrary_;
  ParamRegistry params_;

  PF_UtilCallbacks utils_{};
  PF_ANSICallbacksSuite1 ansi_{};

  mutable std::mutex state_mutex_;
  PF_InData in_{};
  PF_OutData out_{};
};

}  // namespace fxhost
