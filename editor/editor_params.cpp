/*
 * Reads and writes the editor's parameters through the event's layout. Popups become an axis-lock
 * index or a mirror flag, and colour parameters become drawing colours. The control-point block is
 * rewritten from the record's grid only while grid_changed is set.
 */
#include "editor/editor_params.h"

#include "editor/drawbot_primitives.h"
#include "plugin/control_point_layer_size.h"
#include "plugin/param_readers.h"

namespace tolvek {
namespace {

constexpr int kAxisLockChoices = 4;  // "X,Y,Z", "X only", "Y only", "Z only"
constexpr int kMirrorChoices = 2;    // "Off", "On"

}  // namespace

LayerSize control_point_layer(const EditorEvent& e, const EffectSequenceData& record) {
  return get_control_point_layer_size(e.in_data, e.params[e.layout().input_layer], record);
}

void rewrite_changed_control_point_params(const EditorEvent& e, EffectSequenceData& record) {
  // Unchanged grids skip the full rewrite; clearing the flag afterwards limits it to once per
  // change.
  if (!record.grid_changed) return;
  write_all_control_point_params(e.params, e.layout().first_control_point,
                                 control_point_layer(e, record), record.grid);
  record.grid_changed = false;
}

void mark_grid_changed(const EditorEvent& e) {
  e.param(e.layout().mesh_distortion).uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE;
}

int read_axis_lock(const EditorEvent& e) {
  return read_popup_choice(e.params, e.layout().manipulation, kAxisLockChoices);
}

bool read_tangent_mirror(const EditorEvent& e) {
  // Index 1 of the two choices is "On".
  return read_popup_choice(e.params, e.layout().tangent_alignment, kMirrorChoices) == 1;
}

DRAWBOT_ColorRGBA read_color(const EditorEvent& e, int index) {
  return pixel8_to_drawbot_color(e.param(index).u.cd.value);
}

}  // namespace tolvek
