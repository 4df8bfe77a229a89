#pragma once
// The draw event: the grid overlay on the composition and layer windows
// while "Grid and Controls" is on, the about picture in its control of the
// effect-controls window.
#include "editor/editor_event.h"

namespace tolvek {

// The record is first brought up to date as a frame would bring it.
PF_Err handle_draw_event(const EditorEvent& e);
// Drawn after the rest of the overlay, so that it stays on top.
PF_Err draw_transform_handle_event(const EditorEvent& e);
// A picture at the origin of the event's control frame.
void draw_image_buffer(const EditorEvent& e, const EditorPicture& picture);

}  // namespace tolvek
