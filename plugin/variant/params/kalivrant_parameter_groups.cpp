// The group list of Tolvek Kalivrant: the shared groups less the backside
// controls, with the extrusion group after "About" and the deformation group
// after "Reflection Mapping".
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/params/parameter_group_entries.h"
#include "plugin/variant/params/variant_param_builders.h"

using tolvek::ECWParameterGroup;

static_assert(kBuildVariant == BuildVariant::Kalivrant);

namespace {
// Keys only order the list: any key between those of "About" and "Grid"
// puts the extrusion group in its place.
constexpr std::int32_t kExtrudeGroupKey = 3;

ECWParameterGroup make_extrude_group() {
  return ECWParameterGroup(add_extrude_params_or_throw, kExtrudeGroupKey);
}
ECWParameterGroup make_deformation_group() {
  return ECWParameterGroup(add_deformation_params_or_throw, EffectParamIndex::kDeformation);
}
}  // namespace

tolvek::ParameterGroupList make_parameter_groups() {
  return {make_about_group(),        make_extrude_group(),
          make_grid_group(),         make_editing_controls_group(),
          make_3d_transform_group(), make_grid_control_points_group(),
          make_material_group(),     make_displacement_group(),
          make_contour_group(),      make_reflection_group(),
          make_deformation_group(),  make_render_quality_group(),
          make_colors_group(),       make_generator_group(),
          make_custom_ui_group()};
}
