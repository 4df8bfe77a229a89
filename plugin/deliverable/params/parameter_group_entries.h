#pragma once
// The entries of the group list that both deliverables share, each keyed by
// the index of its group's first parameter in the layout being built.
// Contour and Reflection Mapping carry the key of Displacement Mapping and
// follow it by list order.
#include "plugin/params/parameter_group.h"

tolvek::ECWParameterGroup make_about_group();
tolvek::ECWParameterGroup make_grid_group();
tolvek::ECWParameterGroup make_editing_controls_group();
tolvek::ECWParameterGroup make_3d_transform_group();
tolvek::ECWParameterGroup make_grid_control_points_group();
tolvek::ECWParameterGroup make_material_group();
tolvek::ECWParameterGroup make_displacement_group();
tolvek::ECWParameterGroup make_contour_group();
tolvek::ECWParameterGroup make_reflection_group();
tolvek::ECWParameterGroup make_render_quality_group();
tolvek::ECWParameterGroup make_colors_group();
tolvek::ECWParameterGroup make_generator_group();
// Registers the custom interface once every parameter is declared.
tolvek::ECWParameterGroup make_custom_ui_group();
