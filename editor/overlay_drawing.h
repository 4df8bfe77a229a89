#pragma once
// The overlay on the composition and layer windows: the grid's lines, the
// boxes of the cells that have a selection, the marquee or lasso being
// dragged and the transform handle. The working grid is drawn as the record
// holds it.
#include "editor/editor_event.h"
#include "scene/effect_sequence_data.h"

namespace tolvek {

// One path of every segment between neighbouring points in front of the
// camera, in "Grid Color". A failing call stops the drawing unreported.
void draw_grid_lines(const EditorEvent& e, const EffectSequenceData& record);
// The boxes of every cell that has a selection, in "Control Color" and
// "Tangent Color".
void draw_control_points(const EditorEvent& e, const EffectSequenceData& record);
// The marquee being dragged, in green.
void draw_marquee(const EditorEvent& e, const EffectSequenceData& record);
// The instance's lasso being dragged, open, in green.
void draw_lasso(const EditorEvent& e);
// The 3D transform's position: an inner box, rays to the outer box's corners
// and a centre dot, in "Anchor Color".
void draw_transform_handle(const EditorEvent& e, const EffectSequenceData& record);

}  // namespace tolvek
