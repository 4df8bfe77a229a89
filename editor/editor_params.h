#pragma once
// The parameters the editor reads and writes, through the deliverable's
// layout.
#include "editor/editor_event.h"
#include "plugin/control_point_param_values.h"
#include "scene/effect_sequence_data.h"
#include "sdk/drawbot_suites.h"

namespace tolvek {

// What the control-point parameters are scaled by; never 0.
LayerSize control_point_layer(const EditorEvent& e, const EffectSequenceData& record);
// Once the rows or columns changed, every control-point parameter is
// rewritten from the working grid before the editor acts.
void rewrite_changed_control_point_params(const EditorEvent& e, EffectSequenceData& record);
// The grid value changed: the host re-renders and stores it.
void mark_grid_changed(const EditorEvent& e);
// "Manipulation": 0 all axes, 1 x only, 2 y only, 3 z only (MoveAxisLock).
int read_axis_lock(const EditorEvent& e);
// "Tangent Alignment" is "On".
bool read_tangent_mirror(const EditorEvent& e);
DRAWBOT_ColorRGBA read_color(const EditorEvent& e, int index);

}  // namespace tolvek
