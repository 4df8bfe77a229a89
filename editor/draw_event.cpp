/*
 * Handles draw events for two places. In the effect-controls window only the about control gets
 * its picture. On the composition and layer windows, while the grid is shown, the record, camera
 * and frame origin are refreshed, then the grid lines, points, marquee and lasso are drawn in that
 * order. The transform handle is drawn by its own entry point. A failing host call is thrown as
 * PFErrException, and the sequence data stays locked for the whole call.
 */
#include "editor/draw_event.h"

#include "core/plugin_error.h"
#include "editor/drawbot_suites.h"
#include "editor/overlay_drawing.h"
#include "editor/window_mapping.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "plugin/ui_camera.h"

namespace tolvek {
namespace {

// Any nonzero host code ends the draw at that step.
void throw_on_error(A_Err err) {
  if (err) throw PFErrException(err);
}

// Images are released by the end of the call that made them.
class ScopedImage {
 public:
  explicit ScopedImage(const DrawbotSuites& suites) : suites_(suites) {}
  // A failed NewImageFromBuffer leaves the image null, so nothing is released.
  ~ScopedImage() {
    if (image) suites_.supplier->ReleaseObject(image);
  }
  ScopedImage(const ScopedImage&) = delete;
  ScopedImage& operator=(const ScopedImage&) = delete;

  DRAWBOT_ImageRef image = nullptr;

 private:
  const DrawbotSuites& suites_;
};

bool is_about_control(const EditorEvent& e) {
  return e.event.effect_win.area == PF_EA_CONTROL && e.event.effect_win.index == e.layout().about;
}

}  // namespace

PF_Err handle_draw_event(const EditorEvent& e) {
  const ScopedSequenceDataLock sequence(e.in_data);
  // A null context does not take this branch; it falls through to the grid window test.
  if (e.event.contextH && e.event.contextH->w_type == PF_Window_EFFECT) {
    if (is_about_control(e)) draw_image_buffer(e, e.setup.about_picture);
    return PF_Err_NONE;
  }
  if (!e.on_grid_window() || !e.grid_display_on()) return PF_Err_NONE;
  // This runs before any drawing, so a failed update throws and nothing is drawn.
  throw_on_error(e.setup.update_record(e.in_data, e.params, nullptr));
  update_ui_camera(e.in_data, sequence.get());
  update_frame_origin(e.in_data, sequence.get());
  // Later calls draw over earlier ones, so the marquee and lasso lie on top of the points.
  draw_grid_lines(e, sequence.get());
  draw_control_points(e, sequence.get());
  draw_marquee(e, sequence.get());
  draw_lasso(e);
  // This assigns the flags rather than adding to them, so any other output flags are replaced.
  e.event.evt_out_flags = PF_EO_HANDLED_EVENT;
  return PF_Err_NONE;
}

PF_Err draw_transform_handle_event(const EditorEvent& e) {
  const ScopedSequenceDataLock sequence(e.in_data);
  if (!e.on_grid_window() || !e.grid_display_on()) return PF_Err_NONE;
  draw_transform_handle(e, sequence.get());
  e.event.evt_out_flags = PF_EO_HANDLED_EVENT;
  return PF_Err_NONE;
}

void draw_image_buffer(const EditorEvent& e, const EditorPicture& picture) {
  const DrawbotSuites suites(e.in_data);
  DrawingTarget target;
  throw_on_error(open_drawing_target(e.in_data, e.out_data, e.event.contextH, suites, target));
  ScopedImage made(suites);
  // Rows are packed: 100 pixels wide at 4 bytes per pixel gives 400 bytes per row.
  throw_on_error(suites.supplier->NewImageFromBuffer(
      target.supplier, picture.width, picture.height, picture.width * picture.bytes_per_pixel,
      DRAWBOT_PixelLayout_32BGRA_Straight, picture.pixels, &made.image));
  const DRAWBOT_PointF32 origin{static_cast<float>(e.event.effect_win.current_frame.left),
                                static_cast<float>(e.event.effect_win.current_frame.top)};
  throw_on_error(suites.surface->DrawImage(target.surface, made.image, &origin, 1.0f));
  e.event.evt_out_flags = PF_EO_HANDLED_EVENT;
}

}  // namespace tolvek
