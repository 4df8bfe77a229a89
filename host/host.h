#pragma once
// The simulated host: loads one deliverable and calls its commands on host
// services of its own, with the AEGP areas installed, checking the host's
// rules after each call. Several hosts may live in one process.
#include <memory>
#include <string>

#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "host/composition/composition_host.h"
#include "host/core/plugin_library.h"
#include "host/effect/effect_instance.h"
#include "host/effect/plugin_arbitrary_data.h"
#include "host/host_services.h"

namespace fxhost {

class Host {
 public:
  explicit Host(const std::string& plugin_path);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const PluginLibrary& library() const { return library_; }

  // Calls one command of the library (see HostServices::call).
  CallResult call(PF_Cmd command, PF_ParamDef* params[] = nullptr, PF_LayerDef* output = nullptr,
                  void* extra = nullptr);
  // Parameter set-up (see HostServices::setup_params).
  CallResult setup_params();
  // A new instance with every parameter at its default.
  std::unique_ptr<EffectInstance> make_instance();

  // The out-data as the last finished call left it.
  PF_OutData out_data() const { return services_.out_data(); }
  PF_InData in_data() const { return services_.in_data(); }

  HostServices& services() { return services_; }
  HandleTable& handles() { return services_.handles(); }
  SuiteBroker& suites() { return services_.suites(); }
  FaultInjector& faults() { return services_.faults(); }
  RuleLog& log() { return services_.log(); }
  StringWriter& strings() { return services_.strings(); }
  ParamRegistry& params() { return services_.params(); }
  AegpRegistry& aegp() { return services_.area<AegpRegistry>(); }
  Preferences& preferences() { return services_.area<Preferences>(); }
  CompositionHost& composition() { return services_.area<CompositionHost>(); }
  PluginArbitraryData& arbitrary() { return arbitrary_; }

 private:
  HostServices services_;
  PluginLibrary library_;
  PluginArbitraryData arbitrary_;
};

}  // namespace fxhost
