#pragma once
// The grid's first 5 x 5 points mirrored in the control-point parameters, so
// that the user can type, animate and link point positions. A parameter holds
// a coordinate in layer pixels about the layer's centre: x = w/2 X,
// y = h/2 Y, z = w/2 Z for grid coordinates (X, Y, Z) on a w x h layer.
// `first` is the layout's index of the block's first coordinate.
#include <cstdint>

#include "sdk/pf_effect.h"
#include "surface/control_point_grid.h"
#include "surface/size2d.h"

namespace tolvek {

using LayerSize = TSize2D<std::int32_t>;

// A parameter's value for a grid coordinate on `axis` (0 x, 1 y, 2 z), and
// back; the depth axis scales with the width.
float control_point_param_value(LayerSize layer, int axis, float grid_coordinate);
float control_point_grid_coordinate(LayerSize layer, int axis, float value);

// The three parameters of point (r, c) from the cell's position, each marked
// changed; nothing for a point without parameters.
void write_control_point_params(PF_ParamDef* const params[], int first, LayerSize layer, int r,
                                int c, const OD_Cp& cell);
// Every point of the grid that has parameters.
void write_all_control_point_params(PF_ParamDef* const params[], int first, LayerSize layer,
                                    const ControlPointGrid& grid);
// Rows and columns of the grid's points that have parameters.
int control_point_rows_with_params(const ControlPointGrid& grid);
int control_point_columns_with_params(const ControlPointGrid& grid);

}  // namespace tolvek
