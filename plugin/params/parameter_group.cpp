/*
 * Builds the parameter set-up handler from a group list. The list is sorted once when the handler
 * is made, and every call runs the sorted copy the lambda owns.
 */
#include "plugin/params/parameter_group.h"

#include <algorithm>

#include "plugin/suite_handler.h"

CommandHandler make_params_setup_handler(tolvek::ParameterGroupList groups, A_long num_params) {
  // stable_sort keeps groups with equal keys in list order, so two groups that share key 10 are
  // declared in the order make_parameter_groups gave them.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const tolvek::ECWParameterGroup& a, const tolvek::ECWParameterGroup& b) {
                     return a.sort_key() < b.sort_key();
                   });
  return [sorted = std::move(groups), num_params](PF_InData* in_data, PF_OutData* out_data,
                                                  PF_ParamDef* params[], PF_LayerDef* output,
                                                  void* extra) {
    return run_parameter_groups(in_data, out_data, params, output, extra, sorted, num_params);
  };
}

PF_Err run_parameter_groups(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*,
                            void*, const tolvek::ParameterGroupList& sorted_groups,
                            A_long num_params) {
  for (const tolvek::ECWParameterGroup& group : sorted_groups)
    tolvek::throw_on_host_error(group.add(in_data, out_data));
  out_data->num_params = num_params;
  return PF_Err_NONE;
}
