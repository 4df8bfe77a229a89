#include "plugin/deliverable/smart_render.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "core/abort.h"
#include "core/debug_output.h"
#include "core/too_many_shadow_casters.h"
#include "engine/pbo_cleanup.h"
#include "plugin/composition_queries.h"
#include "plugin/deliverable/build_variant.h"
#include "plugin/deliverable/frame_input_assembly.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/scoped_checkout_all.h"
#include "plugin/scoped_global_data_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "plugin/smart_render_output.h"
#include "plugin/tie_to_layer.h"
#include "scene/main_render.h"
#include "scene/shadow_source_count.h"

namespace {

using P = EffectParamIndex;

constexpr A_long kInputCheckoutId = 0;
constexpr std::array<float, 4> kTransparentBlack = {0.0f, 0.0f, 0.0f, 0.0f};

using RenderBody = std::function<PF_Err(PF_InData*, PF_OutData*, PF_ParamDef**, PF_EffectWorld*,
                                        PF_EffectWorld*, const PF_RenderRequest&)>;

// Gives the read-back buffer back on the render thread however the copy
// into the output ends: unmapping it anywhere else, without the context,
// would leave the pooled buffer mapped for every later frame of its size.
class ReadbackRelease {
 public:
  ReadbackRelease(tolvek::RenderThread& thread, std::shared_ptr<tolvek::I2dArrayAccessor>& result)
      : thread_(thread), result_(result) {}
  ~ReadbackRelease() {
    try {
      thread_.execute(tolvek::PBOCleanUp(&result_));
    } catch (const std::exception& error) {
      tolvek::print_debug_line(error.what(), tolvek::DebugText::kError);
    } catch (...) {
      tolvek::print_debug_line("Read-back release failed.", tolvek::DebugText::kError);
    }
  }
  ReadbackRelease(const ReadbackRelease&) = delete;
  ReadbackRelease& operator=(const ReadbackRelease&) = delete;

 private:
  tolvek::RenderThread& thread_;
  std::shared_ptr<tolvek::I2dArrayAccessor>& result_;
};

// What of the request the frame can show. Where the two do not meet (a
// layer off the composition) that is nothing: an empty rectangle at the
// frame's corner, never an inverted one, which a host refuses.
PF_Rect result_within(const PF_Rect& frame, const PF_Rect& request) {
  const PF_Rect common{std::max(frame.left, request.left), std::max(frame.top, request.top),
                       std::min(frame.right, request.right),
                       std::min(frame.bottom, request.bottom)};
  if (common.right <= common.left || common.bottom <= common.top)
    return {frame.left, frame.top, frame.left, frame.top};
  return common;
}

PF_Err run_smart_pre_render(PF_InData* in_data, PF_PreRenderExtra* extra, PF_ParamIndex layer) {
  const PF_RenderRequest request = extra->input->output_request;
  PF_RenderRequest input_request = request;
  input_request.rect.left = std::min(request.rect.left, A_long{0});
  input_request.rect.top = std::min(request.rect.top, A_long{0});
  input_request.rect.right = std::max(request.rect.right, in_data->width);
  input_request.rect.bottom = std::max(request.rect.bottom, in_data->height);
  input_request.channel_mask = PF_ChannelMask_ARGB;
  input_request.preserve_rgb_of_zero_alpha = 1;
  PF_CheckoutResult checkout{};
  const PF_Err err = extra->cb->checkout_layer(in_data->effect_ref, layer, kInputCheckoutId,
                                               &input_request, in_data->current_time,
                                               in_data->time_step, in_data->time_scale, &checkout);
  const tolvek::EffectLayerKind kind = tolvek::get_effect_layer_kind(in_data);
  const PF_Rect full = kind == tolvek::kTextLayer || kind == tolvek::kShapeLayer
                           ? request.rect
                           : tolvek::get_comp_rect_in_layer_space(in_data);
  extra->output->max_result_rect = full;
  extra->output->result_rect = result_within(full, request.rect);
  return err;
}

PF_Err run_smart_render(PF_InData* in_data, PF_OutData* out_data, PF_SmartRenderExtra* extra,
                        int param_count, const RenderBody& body) {
  tolvek::ScopedCheckoutAll params(in_data, param_count, false);
  PF_EffectWorld* input = nullptr;
  if (const PF_Err err =
          extra->cb->checkout_layer_pixels(in_data->effect_ref, kInputCheckoutId, &input))
    return err;
  PF_EffectWorld* output = nullptr;
  if (const PF_Err err = extra->cb->checkout_output(in_data->effect_ref, &output)) return err;
  return body(in_data, out_data, params.param_array(), output, input, extra->input->output_request);
}

// The part of the frame the output shows: the whole frame for a text or
// shape layer, which has no composition rectangle of its own.
tolvek::FrameOutput frame_output_for(const PF_InData* in_data, const PF_EffectWorld& output,
                                     const PF_RenderRequest& request) {
  tolvek::FrameOutput frame{output.width, output.height, {}};
  const tolvek::EffectLayerKind kind = tolvek::get_effect_layer_kind(in_data);
  const PF_Rect full = kind == tolvek::kTextLayer || kind == tolvek::kShapeLayer
                           ? PF_Rect{0, 0, output.width, output.height}
                           : tolvek::get_comp_rect_in_layer_space(in_data);
  frame.window = tolvek::make_frame_window(full, request.rect, output.width, output.height);
  return frame;
}

void render_into_output(PF_InData* in_data, PF_ParamDef** params, PF_EffectWorld* output,
                        PF_EffectWorld* input, const PF_RenderRequest& request) {
  const ScopedGlobalDataLock global(in_data);
  // Held until the frame is read back: the render thread reads and writes
  // the record through the frame's pointer, and a host may move the memory
  // of a handle no lock holds.
  const ScopedSequenceDataLock sequence(in_data);
  if (params[P::kTieToLayer]->u.bd.value && sequence->tie_pending) {
    tolvek::apply_tie_to_layer_expressions(
        in_data, global->aegp_plugin_id,
        tolvek::make_tie_to_layer_expressions(P::kPosition2DX, P::kPosition2DY, P::kAnchor2DX,
                                              P::kAnchor2DY));
    sequence->tie_pending = false;
  }
  tolvek::NeverAbort abort;
  tolvek::RenderThread& thread = *global->render_thread;
  std::shared_ptr<tolvek::TimeVariableParameters> frame =
      assemble_time_variable_parameters(thread, abort, in_data, input, global->param_count);
  if (!global->shadow_warning_given)
    tolvek::check_shadow_source_count(*frame->lights, global->shadow_warning_given);

  std::int64_t triangles = 0;
  std::int32_t iterations = 0;
  std::shared_ptr<tolvek::I2dArrayAccessor> result =
      tolvek::run_main_render(thread, abort, frame_output_for(in_data, *output, request), *frame,
                              kSideWalls, triangles, iterations);
  const ReadbackRelease release(thread, result);
  const auto [line1, line2] =
      tolvek::format_info_lines(static_cast<std::uint64_t>(triangles), iterations);
  tolvek::show_info_text(in_data, line1, line2);
  tolvek::copy_accessor_to_output(output, in_data, *result);
}

PF_Err render_smart_frame(PF_InData* in_data, PF_OutData*, PF_ParamDef** params,
                          PF_EffectWorld* output, PF_EffectWorld* input,
                          const PF_RenderRequest& request) {
  if (!input || !input->data) {
    tolvek::fill_world_with_color(in_data, kTransparentBlack, output);
    return PF_Err_NONE;
  }
  try {
    render_into_output(in_data, params, output, input, request);
  } catch (const tolvek::TooManyShadowCasters&) {
    // A warning, not a failed frame: the output is left as it is.
    throw;
  } catch (...) {
    // Whatever the output held before must not pass for this frame.
    try {
      tolvek::fill_world_with_color(in_data, kTransparentBlack, output);
    } catch (...) {
    }
    throw;
  }
  return PF_Err_NONE;
}

}  // namespace

PF_Err handle_smart_pre_render(PF_InData* in_data, PF_OutData*, PF_ParamDef*[], PF_LayerDef*,
                               void* extra) {
  return run_smart_pre_render(in_data, static_cast<PF_PreRenderExtra*>(extra), 0);
}

PF_Err handle_smart_render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*,
                           void* extra) {
  const ScopedGlobalDataLock global(in_data);
  return run_smart_render(in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra),
                          global->param_count, render_smart_frame);
}
