#pragma once
// The drag events of a gesture the click started: they move the transform
// handle's Position or Anchor, every selected point and tangent, or grow the
// marquee or lasso selection; each writes its edit back into the parameters
// and marks them changed so that the host re-renders and stores them.
#include "editor/editor_event.h"
#include "editor/gesture.h"
#include "editor/lasso.h"
#include "scene/effect_sequence_data.h"
#include "surface/control_point_grid.h"

namespace tolvek {

PF_Err handle_drag_event(const EditorEvent& e);

void apply_transform_drag(const EditorEvent& e, const EffectSequenceData& record, DragKind kind);
// Adds `delta` (layer pixels) to the kind's three parameters under the axis
// lock of "Manipulation".
void offset_transform_params(const EditorEvent& e, DragKind kind, const Point3d& delta);
void drag_selected_handles(const EditorEvent& e, EffectSequenceData& record);
void drag_marquee(const EditorEvent& e, EffectSequenceData& record);
void drag_lasso(const EditorEvent& e, const EffectSequenceData& record);

// Select the enabled positions of `grid` (the stored grid) that the window
// shows inside the rectangle or the polygon: where the record's working grid,
// with its animated points, draws them.
void select_cells_in_rect(const EditorEvent& e, const EffectSequenceData& record,
                          ControlPointGrid& grid, const PF_Rect& rect);
void select_cells_in_lasso(const EditorEvent& e, const EffectSequenceData& record,
                           ControlPointGrid& grid, const LassoPolygon& polygon);

}  // namespace tolvek
