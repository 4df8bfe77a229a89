/*
 * Builds the group entries shared by both deliverables. Each entry pairs a builder that appends a
 * group's parameters with the EffectParamIndex key of that group. About and Grid take their plain
 * builders, because those throw by themselves. The others take the _or_throw wrappers, so an error
 * from any builder leaves as an exception. The last entry installs the custom interface rather
 * than declaring parameters, and the list that calls these functions fixes their order.
 */
#include "plugin/deliverable/params/parameter_group_entries.h"

#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/custom_ui_registration.h"

using tolvek::ECWParameterGroup;

// Takes add_about_param directly, since that builder throws on its own and needs no wrapper.
ECWParameterGroup make_about_group() {
  return ECWParameterGroup(add_about_param, EffectParamIndex::kAbout);
}
ECWParameterGroup make_grid_group() {
  return ECWParameterGroup(add_grid_params, EffectParamIndex::kGrid);
}
ECWParameterGroup make_editing_controls_group() {
  return ECWParameterGroup(add_editing_controls_params_or_throw,
                           EffectParamIndex::kEditingControls);
}
ECWParameterGroup make_3d_transform_group() {
  return ECWParameterGroup(add_3d_transform_params_or_throw, EffectParamIndex::kTransform3D);
}
ECWParameterGroup make_grid_control_points_group() {
  return ECWParameterGroup(add_grid_control_points_params_or_throw,
                           EffectParamIndex::kGridControlPoints);
}
ECWParameterGroup make_material_group() {
  return ECWParameterGroup(add_material_params_or_throw, EffectParamIndex::kMaterialProperties);
}
ECWParameterGroup make_displacement_group() {
  return ECWParameterGroup(add_displacement_params_or_throw,
                           EffectParamIndex::kDisplacementMapping);
}
ECWParameterGroup make_contour_group() {
  return ECWParameterGroup(add_contour_params_or_throw, EffectParamIndex::kDisplacementMapping);
}
ECWParameterGroup make_reflection_group() {
  return ECWParameterGroup(add_reflection_params_or_throw, EffectParamIndex::kDisplacementMapping);
}
ECWParameterGroup make_render_quality_group() {
  return ECWParameterGroup(add_render_quality_params_or_throw, EffectParamIndex::kRenderQuality);
}
ECWParameterGroup make_colors_group() {
  return ECWParameterGroup(add_colors_params_or_throw, EffectParamIndex::kGridAndControlsColors);
}
ECWParameterGroup make_generator_group() {
  return ECWParameterGroup(add_generator_params_or_throw, EffectParamIndex::kGenerator);
}
// This entry's key is kCount rather than the first index of a group, because install_custom_ui
// registers the interface instead of adding parameters.
ECWParameterGroup make_custom_ui_group() {
  return ECWParameterGroup(install_custom_ui, EffectParamIndex::kCount);
}
