/*
 * Wraps each group builder whose status comes back as a PF_Err so that a failure leaves as an
 * exception instead. Every public function forwards its builder to or_throw, which runs it and
 * hands the result to tolvek::throw_on_host_error. The parameter group list takes these wrappers
 * in place of the plain builders. About and Grid have no wrapper here because their builders
 * already throw.
 */
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/suite_handler.h"

namespace {
// A wrapper that returns at all returns PF_Err_NONE: a non-zero builder result is turned into an
// exception before the return is reached.
PF_Err or_throw(PF_Err (*builder)(PF_InData*, PF_OutData*), PF_InData* in_data,
                PF_OutData* out_data) {
  tolvek::throw_on_host_error(builder(in_data, out_data));
  return PF_Err_NONE;
}
}  // namespace

PF_Err add_editing_controls_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_editing_controls_params, in_data, out_data);
}
PF_Err add_3d_transform_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_3d_transform_params, in_data, out_data);
}
PF_Err add_grid_control_points_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_grid_control_points_params, in_data, out_data);
}
PF_Err add_material_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_material_params, in_data, out_data);
}
PF_Err add_displacement_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_displacement_params, in_data, out_data);
}
PF_Err add_contour_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_contour_params, in_data, out_data);
}
PF_Err add_reflection_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_reflection_params, in_data, out_data);
}
PF_Err add_render_quality_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_render_quality_params, in_data, out_data);
}
PF_Err add_colors_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_colors_params, in_data, out_data);
}
PF_Err add_generator_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  return or_throw(add_generator_params, in_data, out_data);
}
