#pragma once
// What a host gives every effect it runs: memory handles, string writers,
// the suite broker and the parameter list, with the rule log that notes the
// effect's breaches and the fault injector that makes any service fail on
// demand. It builds the in-data of every call.
//
// The simulated host (host/host.h) runs a loaded library on these services;
// tests run an effect's code linked into them the same way, without loading
// anything. Each instance holds a callback slot of its own, so several may
// live in one process at a time.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/core/call_result.h"
#include "host/core/fault_injector.h"
#include "host/core/handle_table.h"
#include "host/core/host_error.h"
#include "host/core/host_slot.h"
#include "host/core/rule_log.h"
#include "host/core/string_writer.h"
#include "host/core/suite_broker.h"
#include "host/effect/param_registry.h"
#include "sdk/pf_ansi_suite.h"
#include "sdk/pf_effect.h"

namespace fxhost {

// An effect's entry point: a loaded library's, or a command table linked
// into a test.
using EntryFunction =
    std::function<PF_Err(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*)>;

// Answers the effect's checkout_param and checkin_param for the instance
// the host runs; after every command it checks that the calling thread
// checked in what it checked out.
class CheckoutServer {
 public:
  virtual ~CheckoutServer() = default;
  virtual PF_Err checkout(A_long index, A_long time, A_long time_step, A_u_long time_scale,
                          PF_ParamDef* param) = 0;
  virtual PF_Err checkin(PF_ParamDef* param) = 0;
  virtual void check_command(const std::string& command) = 0;
};

// What one call carries beyond the host's own in-data: an instance's
// sequence data, the time of its frame. Edits the call's copy.
using InDataEdit = std::function<void(PF_InData&)>;

class HostServices {
 public:
  // `dispose_default` gives back the arbitrary-data defaults the parameter
  // list holds; without one they go straight back to the handle table.
  explicit HostServices(ParamRegistry::HandleDisposer dispose_default = {});
  ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // Calls one command through `entry` and checks the host's rules after it.
  // Other threads may call at the same time; each call works on its own copy
  // of the in-data and out-data. `edit` adjusts the in-data of this call;
  // `out`, when given, receives the out-data the call left.
  CallResult call(const EntryFunction& entry, PF_Cmd command, PF_ParamDef* params[] = nullptr,
                  PF_LayerDef* output = nullptr, void* extra = nullptr, const InDataEdit& edit = {},
                  PF_OutData* out = nullptr);
  // Parameter set-up: the effect declares its parameters into params(). A
  // declaration the host refuses, or a count that does not match the list,
  // fails the set-up with the registry's reason as the message.
  CallResult setup_params(const EntryFunction& entry);

  // The in-data of the next call; the out-data as the last call left it.
  PF_InData in_data() const;
  PF_OutData out_data() const;

  // Builds an area of the host (AEGP registration, preferences, ...) as
  // Area(*this, args...), which serves its own suites through suites().
  template <typename Area, typename... Args>
  Area& install(Args&&... args);
  // The installed area of that type; HostError when there is none.
  template <typename Area>
  Area& area();
  // The installed area of that type; nullptr when there is none.
  template <typename Area>
  Area* find_area();
  // Runs after every command, on the thread that called it, with the
  // command's description ("command 5"); an area checks its own rules.
  using CallCheck = std::function<void(const std::string& command)>;
  void add_call_check(CallCheck check) { call_checks_.push_back(std::move(check)); }
  // The server of parameter checkouts; nullptr: the host refuses them.
  void serve_checkout(CheckoutServer* server) { checkout_server_ = server; }
  CheckoutServer* checkout_server() const { return checkout_server_; }

  // Fault injection: later calls get in-data without that utility callback.
  template <typename Callback>
  void remove_util_callback(Callback PF_UtilCallbacks::*callback) {
    utils_.*callback = nullptr;
  }
  void restore_util_callbacks() { utils_ = full_utils_; }

  HandleTable& handles() { return handles_; }
  SuiteBroker& suites() { return suites_; }
  FaultInjector& faults() { return faults_; }
  RuleLog& log() { return log_; }
  StringWriter& strings() { return strings_; }
  ParamRegistry& params() { return params_; }

  // The callback slot this host holds.
  int slot() const { return slot_.index(); }
  // The live host whose in-data carries `effect_ref`; nullptr for none.
  static HostServices* from_effect_ref(PF_ProgPtr effect_ref);

 private:
  RuleLog log_;
  FaultInjector faults_;
  HandleTable handles_;
  SuiteBroker suites_;
  StringWriter strings_;
  ParamRegistry params_;
  HostSlot slot_;

  PF_UtilCallbacks full_utils_{};
  PF_UtilCallbacks utils_{};
  SPBasicSuite basic_{};
  PF_ANSICallbacksSuite1 ansi_{};
  // Areas in the order installed, destroyed in reverse.
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> areas_;
  std::vector<CallCheck> call_checks_;
  std::atomic<CheckoutServer*> checkout_server_{nullptr};

  mutable std::mutex state_mutex_;
  PF_InData in_{};
  PF_OutData out_{};
};

template <typename Area, typename... Args>
Area& HostServices::install(Args&&... args) {
  auto made = std::make_shared<Area>(*this, std::forward<Args>(args)...);
  areas_.emplace_back(typeid(Area), made);
  return *made;
}

template <typename Area>
Area* HostServices::find_area() {
  for (auto& [type, held] : areas_)
    if (type == typeid(Area)) return static_cast<Area*>(held.get());
  return nullptr;
}

template <typename Area>
Area& HostServices::area() {
  if (Area* found = find_area<Area>()) return *found;
  throw HostError(std::string("no host area ") + typeid(Area).name() + " is installed");
}

}  // namespace fxhost
