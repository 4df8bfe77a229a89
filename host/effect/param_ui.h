#pragma once
// The interface of an effect's parameters as its panels show it after
// set-up: what the effect sent through "PF Param Utils Suite" version 3
// (enabled or disabled, label, collapsed twirly), recorded per parameter.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/pf_param_utils_suite.h"

namespace fxhost {

class HostServices;

struct ParamUIState {
  A_long ui_flags = 0;
  A_long flags = 0;
  std::string name;
  int updates = 0;  // UpdateParamUI calls for this parameter
};

class ParamUI {
 public:
  // Serves the suite through the host's broker.
  explicit ParamUI(HostServices& host);

  // The state a parameter's panel shows: the set-up definition until the
  // effect updates it.
  ParamUIState state(PF_ParamIndex index) const;
  bool disabled(PF_ParamIndex index) const { return state(index).ui_flags & PF_PUI_DISABLED; }
  // Indices the effect has updated, in order.
  std::vector<PF_ParamIndex> updated() const;

  PF_Err update(PF_ParamIndex index, const PF_ParamDef* def);
  PF_Err current_state(PF_ParamIndex index, PF_State* state) const;

 private:
  HostServices& host_;
  mutable std::mutex mutex_;
  std::map<PF_ParamIndex, ParamUIState> updated_;
  PF_ParamUtilsSuite3 suite_{};
};

}  // namespace fxhost
