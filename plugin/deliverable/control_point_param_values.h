#pragma once
// The grid's first 5 x 5 points mirrored in the control-point parameters, so
// that the user can type, animate and link point positions. A parameter holds
// a coordinate in layer pixels about the layer's centre: x = w/2 X,
// y = h/2 Y, z = w/2 Z for grid coordinates (X, Y, Z) on a w x h layer.
#include <cstdint>

#include "plugin/control_point_param_values.h"
#include "sdk/pf_effect.h"
#include "surface/control_point_grid.h"

using tolvek::LayerSize;

// The three parameters of point (r, c) from the cell's position, each marked
// changed; nothing for a point without parameters.
void write_control_point_params(PF_ParamDef* const params[], LayerSize layer, int r, int c,
                                const OD_Cp& cell);
// Every point of the grid that has parameters.
void write_all_control_point_params(PF_ParamDef* const params[], LayerSize layer,
                                    const ControlPointGrid& grid);
// Folds the animated coordinates into the grid: a point takes, axis by axis,
// the parameter's value where its stream varies over time and keeps its own
// coordinate elsewhere; its handles move along.
void read_control_point_params(const PF_InData* in_data, std::int32_t plugin_id,
                               PF_ParamDef* const params[], LayerSize layer,
                               ControlPointGrid& grid);
// Moves point (r, c) of the stored grid to the parameter values (x, y, z)
// under the axis lock (see MoveAxisLock), copies it over the working grid
// and marks the grid parameter changed.
void set_control_point_from_params(PF_ParamDef* const params[], LayerSize layer,
                                   ControlPointGrid& stored, ControlPointGrid& working, int r,
                                   int c, int axis_lock, float x, float y, float z);
// A coordinate parameter the user changed. Back at its default (the unset
// marker) it returns the whole grid to the default lattice of its size;
// otherwise the point follows the value along that axis.
void apply_control_point_param_change(PF_ParamDef* const params[], LayerSize layer,
                                      ControlPointGrid& stored, ControlPointGrid& working,
                                      int index);
