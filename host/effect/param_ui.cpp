/*
 * Serves the parameter-utils suite's three callbacks and keeps, per parameter, the interface the
 * effect last set through UpdateParamUI. The static callbacks find the ParamUI from the effect
 * reference and forward to update and current_state. state falls back to the registry's set-up
 * definition for parameters never updated. A mutex guards the map of updates.
 */
#include "host/effect/param_ui.h"

#include <cstring>

#include "host/host_services.h"

namespace fxhost {

namespace {

ParamUI* param_ui_of(PF_ProgPtr effect_ref) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  // When no host is found for the reference, every callback answers PF_Err_BAD_CALLBACK_PARAM.
  return host ? &host->area<ParamUI>() : nullptr;
}

PF_Err update_param_ui(PF_ProgPtr effect_ref, PF_ParamIndex index, const PF_ParamDef* def) {
  ParamUI* ui = param_ui_of(effect_ref);
  if (!ui) return PF_Err_BAD_CALLBACK_PARAM;
  // A fault taken under the callback's name is returned in place of the update.
  if (auto code = HostServices::from_effect_ref(effect_ref)->faults().take("PF_UpdateParamUI"))
    return *code;
  return ui->update(index, def);
}

PF_Err get_current_state(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_State* state) {
  ParamUI* ui = param_ui_of(effect_ref);
  return ui ? ui->current_state(index, state) : PF_Err_BAD_CALLBACK_PARAM;
}

PF_Err are_states_identical(PF_ProgPtr effect_ref, const PF_State* a, const PF_State* b,
                            A_Boolean* identical) {
  if (!param_ui_of(effect_ref) || !a || !b || !identical) return PF_Err_BAD_CALLBACK_PARAM;
  *identical = std::memcmp(a, b, sizeof *a) == 0;
  return PF_Err_NONE;
}

}  // namespace

ParamUI::ParamUI(HostServices& host) : host_(host) {
  suite_.PF_UpdateParamUI = update_param_ui;
  suite_.PF_GetCurrentState = get_current_state;
  suite_.PF_AreStatesIdentical = are_states_identical;
  host.suites().serve(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &suite_);
}

ParamUIState ParamUI::state(PF_ParamIndex index) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = updated_.find(index);
    // The lock covers only the map lookup. The fallback reads the registry, whose at throws for an
    // index outside the list.
    if (found != updated_.end()) return found->second;
  }
  const PF_ParamDef& def = host_.params().at(std::size_t(index)).def();
  return {def.ui_flags, def.flags, def.name, 0};
}

std::vector<PF_ParamIndex> ParamUI::updated() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PF_ParamIndex> indices;
  // The map is ordered by key, so the indices come out ascending.
  for (const auto& entry : updated_) indices.push_back(entry.first);
  return indices;
}

// The host refuses the input layer, an index past the list and a definition
// whose type is not the parameter's: only the interface may change.
PF_Err ParamUI::update(PF_ParamIndex index, const PF_ParamDef* def) {
  if (!def || index <= 0 || std::size_t(index) >= host_.params().size()) {
    host_.log().violation("UpdateParamUI of parameter " + std::to_string(index) +
                          ", which the effect does not have");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (def->param_type != host_.params().at(std::size_t(index)).def().param_type) {
    host_.log().violation("UpdateParamUI of parameter " + std::to_string(index) +
                          " with another parameter type");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ParamUIState& state = updated_[index];
  state.ui_flags = def->ui_flags;
  state.flags = def->flags;
  // strnlen stops at the buffer's end, so a name without a terminator is cut at the buffer size.
  state.name.assign(def->name, strnlen(def->name, sizeof def->name));
  // The count feeds current_state's token, so each update makes earlier tokens for this parameter
  // unequal to new ones.
  ++state.updates;
  return PF_Err_NONE;
}

// The token is the parameter's index and how often its interface changed,
// so two tokens match exactly when nothing was updated in between.
PF_Err ParamUI::current_state(PF_ParamIndex index, PF_State* state) const {
  // Unlike update, this accepts index 0, the input layer.
  if (!state || index < 0 || std::size_t(index) >= host_.params().size())
    return PF_Err_BAD_CALLBACK_PARAM;
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = updated_.find(index);
  *state = PF_State{};
  state->reserved[0] = A_u_long(index);
  // Parameter 3 updated twice gives the token {3, 2}; a parameter never updated gives {index, 0}.
  state->reserved[1] = found == updated_.end() ? 0 : A_u_long(found->second.updates);
  return PF_Err_NONE;
}

}  // namespace fxhost
