#pragma once
// A click on the composition or layer window: it grabs a point or tangent of
// the grid, or the transform handle, or starts a lasso (Ctrl+Alt) or a
// marquee (Ctrl). The transform handle takes the clicks on its drawn box, the
// points and tangents those elsewhere. Shift adds the clicked handle to the
// selection, Alt takes it out without starting a drag, a plain click selects
// it alone.
#include "editor/editor_event.h"
#include "scene/effect_sequence_data.h"
#include "surface/control_point_grid.h"

namespace tolvek {

PF_Err handle_click_event(const EditorEvent& e);

// Each below: whether it took the click.
bool hit_test_control_points(const EditorEvent& e, EffectSequenceData& record);
bool hit_test_transform_handle(const EditorEvent& e, const EffectSequenceData& record);
bool begin_lasso(const EditorEvent& e);
bool begin_marquee(const EditorEvent& e, EffectSequenceData& record);

// Selects (deselects) one handle of a cell; a locked cell ignores it.
void update_selection(ControlPointGrid& grid, int cell, int slot, bool deselect);

}  // namespace tolvek
