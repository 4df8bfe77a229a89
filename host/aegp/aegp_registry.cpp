/*
 * Hands out AEGP plug-in ids and checks them later. The constructor fills the utility suite's
 * register entry with a function instantiated for the host's slot, and that function finds this
 * registry again through the slot. Ids start at 101 and rise by one, and each is stored with its
 * name under the mutex.
 */
#include "host/aegp/aegp_registry.h"

#include "host/host_services.h"

namespace fxhost {

namespace {
// Each slot gets its own instantiation, so a plain function pointer leads back to one host without
// using the refcon argument.
template <int Slot>
A_Err register_with_aegp(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id) {
  return HostSlot::of_callback(Slot).area<AegpRegistry>().register_plugin(name, id);
}
}  // namespace

AegpRegistry::AegpRegistry(HostServices& host) : faults_(host.faults()), log_(host.log()) {
  utility_.AEGP_RegisterWithAEGP =
      for_slot(host.slot(), [](auto s) { return &register_with_aegp<decltype(s)::value>; });
  host.suites().serve(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion11, &utility_);
}

A_Err AegpRegistry::register_plugin(const A_char* name, AEGP_PluginID* id) {
  if (auto code = faults_.take("AEGP_RegisterWithAEGP")) return *code;
  if (!name || !id) return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  *id = next_id_++;
  plugins_[*id] = name;
  return PF_Err_NONE;
}

bool AegpRegistry::check(AEGP_PluginID id, const char* caller) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (plugins_.count(id)) return true;
  log_.violation(std::string(caller) + " called with plug-in id " + std::to_string(id) +
                 " that the host never handed out");
  return false;
}

std::string AegpRegistry::name_of(AEGP_PluginID id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plugins_.find(id);
  return it == plugins_.end() ? std::string() : it->second;
}

}  // namespace fxhost
