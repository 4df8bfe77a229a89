#pragma once
// The builders of the parameter groups, each adding its group's parameters in
// order at the end of the host's list, and their throwing wrappers, which turn
// a non-zero result into tolvek::PFErrException.
#include "sdk/pf_effect.h"

// These two throw by themselves.
PF_Err add_about_param(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_grid_params(PF_InData* in_data, PF_OutData* out_data);

PF_Err add_editing_controls_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_3d_transform_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_2d_transform_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_grid_control_points_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_material_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_displacement_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_contour_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_reflection_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_render_quality_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_colors_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_generator_params(PF_InData* in_data, PF_OutData* out_data);

PF_Err add_editing_controls_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_3d_transform_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_grid_control_points_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_material_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_displacement_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_contour_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_reflection_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_render_quality_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_colors_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_generator_params_or_throw(PF_InData* in_data, PF_OutData* out_data);

// Tolvek Ondrafel Pro only.
PF_Err add_backside_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_backside_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
