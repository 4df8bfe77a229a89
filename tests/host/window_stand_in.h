/*
 * entry dispatches the host's commands. It declares Mark at parameter setup, passes the input
 * layer through unchanged at render, and records every event in seen() before routing it. Drawing,
 * grabbing and dragging all map between layer and window through the host's callbacks. click
 * starts a gesture by storing a marker and the mouse point in continue_refcon. Each drag reads
 * that point, moves Mark by the mapped difference and stores the new point, until the last drag
 * clears the marker.
 */
#pragma once
// An effect with a custom interface on the composition and layer windows,
// for the host's window tests, linked into them and built as a plug-in
// fxhost loads. Its one parameter, the point "Mark" (layer pixels), is drawn
// as a filled 5 x 5 square centred where the host maps it; a click within
// 4 px of it grabs it, and each drag moves it by the mouse's way mapped back
// into the layer. Every event is noted as it arrived.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdk/drawbot_suites.h"
#include "sdk/pf_custom_ui.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_effect_custom_ui_suite.h"
#include "sdk/pf_event.h"
#include "sdk/pf_smart_render.h"

namespace window_stand_in {

// Index 1 because the input layer takes index 0, which is why declare reports two parameters.
constexpr PF_ParamIndex kMark = 1;
constexpr A_long kMarkId = 1;
constexpr double kMarkDefault[2] = {20, 10};
constexpr A_intptr_t kDraggingMark = 1;
constexpr A_intptr_t kMarkCode = 7;  // kept in slot 3 for the whole gesture
// Applied to each axis separately, so a click grabs anywhere in a 9 x 9 px box around the mapped
// mark.
constexpr int kGrabReach = 4;
constexpr DRAWBOT_ColorRGBA kRed{1, 0, 0, 1};

struct SeenEvent {
  PF_EventType type;
  PF_WindowType window;
  PF_EventUnion mouse;  // as it arrived
  PF_PointDef mark;     // the parameter as the host passed it
};

// A function-local static, so every entry call in the process appends to one list; nothing here
// clears it.
inline std::vector<SeenEvent>& seen() {
  static std::vector<SeenEvent> events;
  return events;
}

namespace detail {

struct Point {
  double x, y;
};

// Converts to PF_FixedPoint and back around the host's callback, which maps the point in place:
// source_to_frame when to_frame is true, otherwise frame_to_source.
inline Point map(const PF_EventExtra& e, bool to_frame, Point p) {
  PF_FixedPoint f{to_fixed(p.x), to_fixed(p.y)};
  (to_frame ? e.cbs.source_to_frame : e.cbs.frame_to_source)(e.cbs.refcon, e.contextH, &f);
  return {from_fixed(f.x), from_fixed(f.y)};
}

inline Point mark_in_window(const PF_EventExtra& e, const PF_ParamDef& mark) {
  return map(e, true, {from_fixed(mark.u.td.x_value), from_fixed(mark.u.td.y_value)});
}

template <typename Suite>
const Suite* acquire(const PF_InData* in, const char* name, std::int32_t version) {
  const void* suite = nullptr;
  in->pica_basicP->AcquireSuite(name, version, &suite);
  return static_cast<const Suite*>(suite);
}

inline PF_Err draw(const PF_InData* in, const PF_EventExtra& e, const PF_ParamDef& mark) {
  const auto* ui =
      acquire<PF_EffectCustomUISuite1>(in, kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);
  const auto* draw = acquire<DRAWBOT_DrawSuite1>(in, kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1);
  const auto* surface =
      acquire<DRAWBOT_SurfaceSuite1>(in, kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1);
  DRAWBOT_DrawRef draw_ref = nullptr;
  DRAWBOT_SurfaceRef surface_ref = nullptr;
  PF_Err err = ui->PF_GetDrawingReference(e.contextH, &draw_ref);
  if (!err) err = draw->GetSurface(draw_ref, &surface_ref);
  if (!err) err = surface->SetAntiAliasPolicy(surface_ref, DRAWBOT_AntiAliasPolicy_None);
  const Point at = mark_in_window(e, mark);
  // If the mark maps to (20.4, 10.6), lround gives (20, 11) and the square starts at (18, 9),
  // covering pixels 18 to 22 and 9 to 13 around that centre.
  const DRAWBOT_RectF32 square{static_cast<float>(std::lround(at.x) - 2),
                               static_cast<float>(std::lround(at.y) - 2), 5, 5};
  if (!err) err = surface->PaintRect(surface_ref, &kRed, &square);
  // All three suites are released whether or not a step failed.
  in->pica_basicP->ReleaseSuite(kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1);
  in->pica_basicP->ReleaseSuite(kDRAWBOTDrawSuite, kDRAWBOTDrawSuiteVersion1);
  in->pica_basicP->ReleaseSuite(kDRAWBOTSurfaceSuite, kDRAWBOTSurfaceSuiteVersion1);
  return err;
}

inline void click(PF_EventExtra& e, const PF_ParamDef& mark) {
  PF_DoClickEventInfo& c = e.u.do_click;
  const Point at = mark_in_window(e, mark);
  // With the mark at (20, 10) in the window, a click at (24, 6) grabs it, since neither difference
  // exceeds 4, while a click at (25, 10) is left unhandled.
  if (std::abs(c.screen_point.h - at.x) > kGrabReach ||
      std::abs(c.screen_point.v - at.y) > kGrabReach)
    return;
  // send_drag asks for drag events; slot 0 marks the gesture and slots 1 and 2 hold the last mouse
  // point that drag reads.
  c.send_drag = 1;
  c.continue_refcon[0] = kDraggingMark;
  c.continue_refcon[1] = c.screen_point.h;
  c.continue_refcon[2] = c.screen_point.v;
  c.continue_refcon[3] = kMarkCode;
  e.evt_out_flags = PF_EO_HANDLED_EVENT;
}

inline void drag(PF_EventExtra& e, PF_ParamDef& mark) {
  PF_DoClickEventInfo& c = e.u.do_click;
  if (c.continue_refcon[0] != kDraggingMark) return;
  // Both mouse points are mapped back into the layer and only their difference is added. If
  // frame_to_source halves coordinates, a 10 px mouse move shifts the mark 5 layer px.
  const Point from = map(e, false, {double(c.continue_refcon[1]), double(c.continue_refcon[2])});
  const Point to = map(e, false, {double(c.screen_point.h), double(c.screen_point.v)});
  mark.u.td.x_value += to_fixed(to.x - from.x);
  mark.u.td.y_value += to_fixed(to.y - from.y);
  mark.uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  // Storing the current point makes the next drag add only the motion since this one.
  c.continue_refcon[1] = c.screen_point.h;
  c.continue_refcon[2] = c.screen_point.v;
  // Clearing the marker on the last drag makes any later drag fall out at the first check.
  if (c.last_time) {
    c.continue_refcon[0] = 0;
    c.send_drag = 0;
  }
}

inline void declare(const PF_InData* in, PF_OutData* out) {
  PF_ParamDef def{};
  def.param_type = PF_Param_POINT;
  std::strcpy(def.name, "Mark");
  def.uu.id = kMarkId;
  def.u.td.x_value = def.u.td.x_dephault = to_fixed(kMarkDefault[0]);
  def.u.td.y_value = def.u.td.y_dephault = to_fixed(kMarkDefault[1]);
  in->inter.add_param(in->effect_ref, -1, &def);
  PF_CustomUIInfo ui{};
  ui.events = PF_CustomEFlag_COMP | PF_CustomEFlag_LAYER;
  in->inter.register_ui(in->effect_ref, &ui);
  out->num_params = 2;
}

// The frame is the layer as it is, so the window shows the layer under the
// mark whether the host draws the layer or the effect's frame.
constexpr A_long kLayerId = 3;

inline PF_Err pre_render(PF_InData* in, PF_PreRenderExtra& extra) {
  PF_RenderRequest request = extra.input->output_request;
  PF_CheckoutResult layer{};
  // Index 0, the input layer, is checked out for the output's own request, and its rects become
  // the output's, so the frame matches the layer.
  if (PF_Err err = extra.cb->checkout_layer(in->effect_ref, 0, kLayerId, &request, in->current_time,
                                            in->time_step, in->time_scale, &layer))
    return err;
  extra.output->result_rect = layer.result_rect;
  extra.output->max_result_rect = layer.max_result_rect;
  return PF_Err_NONE;
}

inline PF_Err render(PF_InData* in, PF_SmartRenderExtra& extra) {
  PF_EffectWorld* input = nullptr;
  PF_EffectWorld* output = nullptr;
  PF_Err err = extra.cb->checkout_layer_pixels(in->effect_ref, kLayerId, &input);
  if (!err) err = extra.cb->checkout_output(in->effect_ref, &output);
  if (!err && input) {
    // Bytes per pixel: 4 for ARGB32, 8 for ARGB64, and 16 for any other format.
    const std::size_t pixel = output->pixel_format == PF_PixelFormat_ARGB32   ? 4
                              : output->pixel_format == PF_PixelFormat_ARGB64 ? 8
                                                                              : 16;
    for (A_long y = 0; y < output->height; ++y)
      for (A_long x = 0; x < output->width; ++x) {
        // The origins align the two worlds: with output origin_x 10 and input origin_x 8, output x
        // 0 reads input x 2. Pixels outside the input are zeroed.
        const A_long ix = x + output->origin_x - input->origin_x;
        const A_long iy = y + output->origin_y - input->origin_y;
        char* to = static_cast<char*>(output->data) + std::size_t(y) * output->rowbytes +
                   std::size_t(x) * pixel;
        if (ix < 0 || iy < 0 || ix >= input->width || iy >= input->height)
          std::memset(to, 0, pixel);
        else
          std::memcpy(to,
                      static_cast<const char*>(input->data) + std::size_t(iy) * input->rowbytes +
                          std::size_t(ix) * pixel,
                      pixel);
      }
  }
  // Checked in on every path, failed or not.
  extra.cb->checkin_layer_pixels(in->effect_ref, kLayerId);
  return err;
}

}  // namespace detail

inline PF_Err entry(PF_Cmd command, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                    PF_LayerDef*, void* extra) {
  PF_UtilCallbacks& u = *in->utils;
  switch (command) {
    case PF_Cmd_GLOBAL_SETUP:
      // A four-byte handle that GLOBAL_SETDOWN disposes and nulls; sequence data follows the same
      // pattern.
      out->global_data = u.host_new_handle(4);
      return PF_Err_NONE;
    case PF_Cmd_GLOBAL_SETDOWN:
      if (in->global_data) u.host_dispose_handle(in->global_data);
      out->global_data = nullptr;
      return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP:
      detail::declare(in, out);
      return PF_Err_NONE;
    case PF_Cmd_SEQUENCE_SETUP:
      out->sequence_data = u.host_new_handle(4);
      return PF_Err_NONE;
    case PF_Cmd_SEQUENCE_SETDOWN:
      if (in->sequence_data) u.host_dispose_handle(in->sequence_data);
      out->sequence_data = nullptr;
      return PF_Err_NONE;
    case PF_Cmd_SMART_PRE_RENDER:
      return detail::pre_render(in, *static_cast<PF_PreRenderExtra*>(extra));
    case PF_Cmd_SMART_RENDER:
      return detail::render(in, *static_cast<PF_SmartRenderExtra*>(extra));
    case PF_Cmd_EVENT:
      break;
    default:
      return PF_Err_NONE;
  }
  auto& e = *static_cast<PF_EventExtra*>(extra);
  PF_ParamDef& mark = *params[kMark];
  // Recorded before click or drag changes e.u or the mark, so each entry keeps the event as it
  // arrived.
  seen().push_back({e.e_type, e.contextH->w_type, e.u, mark.u.td});
  switch (e.e_type) {
    case PF_Event_DRAW:
      e.evt_out_flags = PF_EO_HANDLED_EVENT;
      return detail::draw(in, e, mark);
    case PF_Event_ADJUST_CURSOR:
      e.u.adjust_cursor.set_cursor = PF_Cursor_ARROW;
      return PF_Err_NONE;
    case PF_Event_DO_CLICK:
      detail::click(e, mark);
      return PF_Err_NONE;
    case PF_Event_DRAG:
      detail::drag(e, mark);
      return PF_Err_NONE;
    default:
      return PF_Err_NONE;
  }
}

}  // namespace window_stand_in
