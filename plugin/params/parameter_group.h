#pragma once
// Parameter set-up as an ordered list of groups. Each entry adds one group of
// parameters; the list is sorted by key (stably: equal keys keep list order)
// and run in that order, so the order of declaration, and with it every
// parameter's index, follows from the keys.
#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/command_table.h"
#include "sdk/pf_effect.h"

namespace tolvek {

using ParameterGroupAdder = std::function<PF_Err(PF_InData*, PF_OutData*)>;

class ECWParameterGroup {
 public:
  ECWParameterGroup(ParameterGroupAdder adder, std::int32_t sort_key)
      : adder_(std::move(adder)), sort_key_(sort_key) {}

  PF_Err add(PF_InData* in_data, PF_OutData* out_data) const { return adder_(in_data, out_data); }
  std::int32_t sort_key() const { return sort_key_; }

 private:
  ParameterGroupAdder adder_;
  std::int32_t sort_key_;
};

using ParameterGroupList = std::vector<ECWParameterGroup>;

}  // namespace tolvek

// The deliverable's group list, in list order (made per deliverable).
tolvek::ParameterGroupList make_parameter_groups();

// The parameter set-up handler: a sorted copy of `groups` run with
// run_parameter_groups, telling the host `num_params` at the end.
CommandHandler make_params_setup_handler(tolvek::ParameterGroupList groups, A_long num_params);

// Runs every entry's adder in list order, then sets the out-data's parameter
// count. An adder that fails (by code or by throwing) ends set-up there and
// the count stays unset.
PF_Err run_parameter_groups(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                            PF_LayerDef* output, void* extra,
                            const tolvek::ParameterGroupList& sorted_groups, A_long num_params);
