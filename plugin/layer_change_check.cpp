/*
 * Implements the record-then-compare layer check; each call acquires the param-utils suite for its
 * own scope and releases it on return.
 */
#include "plugin/layer_change_check.h"

#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/layer_fingerprint.h"
#include "plugin/suite_handler.h"

namespace tolvek {
namespace {

using ParamUtils = ScopedSuite<PF_ParamUtilsSuite3>;

// Asks the host for the parameter's state token at the current time; a nonzero host code is thrown
// rather than returned.
PF_State current_state(const ParamUtils& suite, const PF_InData* in_data, PF_ParamIndex index) {
  PF_State state{};
  throw_on_host_error(suite->PF_GetCurrentState(in_data->effect_ref, index, &state));
  return state;
}

}  // namespace

void LayerChangeCheck::record(const PF_InData* in_data, const I2dArrayAccessor& layer) {
  const ParamUtils suite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
  state_ = current_state(suite, in_data, param_index_);
  time_ = in_data->current_time;
  time_scale_ = in_data->time_scale;
  fingerprint_ = layer_fingerprint(layer);
  bit_depth_ = get_pixel_depth_kind(layer.get_data());
  width_ = layer.get_width();
  height_ = layer.get_height();
  recorded_ = true;
}

bool LayerChangeCheck::changed(const PF_InData* in_data, const I2dArrayAccessor& layer) const {
  // An unrecorded check answers true, so the first frame always counts as a change.
  if (!recorded_) return true;
  if (get_pixel_depth_kind(layer.get_data()) != bit_depth_ || layer.get_width() != width_ ||
      layer.get_height() != height_)
    return true;
  // The fingerprint is taken again only when the time differs, because hashing costs a pass over a
  // third of the rows; at the recorded time the host's tokens alone decide.
  if ((in_data->current_time != time_ || in_data->time_scale != time_scale_) &&
      layer_fingerprint(layer) != fingerprint_)
    return true;
  // The suite is acquired only after the cheap tests pass, so a change found by depth, size or
  // fingerprint needs no host call at all.
  const ParamUtils suite(in_data, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
  const PF_State now = current_state(suite, in_data, param_index_);
  A_Boolean identical = false;
  throw_on_host_error(suite->PF_AreStatesIdentical(in_data->effect_ref, &state_, &now, &identical));
  return !identical;
}

}  // namespace tolvek
