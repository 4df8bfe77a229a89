#pragma once
// A click on the composition or layer window: it grabs a point or tangent of
// the grid, or the transform handle, or starts a lasso (Ctrl+Alt) or a
// marquee (Ctrl). The transform handle takes the clicks on its drawn box
// but where a point or tangent lies nearer, the points and tangents those
// elsewhere. Shift adds the clicked handle to the selection, Alt takes it out
// without starting a drag, a plain click selects it alone.
#include <limits>

#include "editor/editor_event.h"
#include "editor/gesture.h"
#include "scene/effect_sequence_data.h"
#include "surface/control_point_grid.h"

namespace tolvek {

PF_Err handle_click_event(const EditorEvent& e);

// The part of the transform handle's drawn box the click falls on (the inner
// box moves the Position, the ring the Anchor; kNoDrag off the box) and its
// squared distance in window pixels from the handle's point.
struct TransformHandleHit {
  DragKind kind = kNoDrag;
  long long squared_distance = std::numeric_limits<long long>::max();
};
TransformHandleHit hit_test_transform_handle(const EditorEvent& e,
                                             const EffectSequenceData& record);

// Each below: whether it took the click. Points and tangents only when they
// lie nearer the click than `nearer_than` (squared window pixels).
bool hit_test_control_points(const EditorEvent& e, EffectSequenceData& record,
                             long long nearer_than);
bool begin_lasso(const EditorEvent& e);
bool begin_marquee(const EditorEvent& e, EffectSequenceData& record);

// Selects (deselects) one handle of a cell; a locked cell ignores it.
void update_selection(ControlPointGrid& grid, int cell, int slot, bool deselect);

}  // namespace tolvek
