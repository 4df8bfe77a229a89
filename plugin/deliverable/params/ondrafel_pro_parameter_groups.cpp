// The group list of Tolvek Ondrafel Pro.
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/deliverable/params/parameter_group_entries.h"

using tolvek::ECWParameterGroup;

namespace {
// Only this deliverable builds the Backside group. It takes the throwing builder, so a host error
// while adding its parameters surfaces as an exception.
ECWParameterGroup make_backside_group() {
  return ECWParameterGroup(add_backside_params_or_throw, EffectParamIndex::kBacksideControls);
}
}  // namespace

// List order is the order in which the groups append their parameters, so Backside falls between
// Material and Displacement, and the custom interface comes last.
tolvek::ParameterGroupList make_parameter_groups() {
  return {make_about_group(),
          make_grid_group(),
          make_editing_controls_group(),
          make_3d_transform_group(),
          make_grid_control_points_group(),
          make_material_group(),
          make_backside_group(),
          make_displacement_group(),
          make_contour_group(),
          make_reflection_group(),
          make_render_quality_group(),
          make_colors_group(),
          make_generator_group(),
          make_custom_ui_group()};
}
