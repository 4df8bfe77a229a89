#pragma once
// The rendering form of the stand-in plug-in: it keeps global data, declares
// only the input layer and renders through the two-phase frame request. Its
// result is the input layer with red and blue swapped, placed by the output
// world's origin, so a part of the output is the same part of the whole. It
// shows the frame and the depth in the info panel, and fails the frame named
// by TEST_PLUGIN_FAIL_FRAME after checking out its output.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/pf_adv_app_suite.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_smart_render.h"

namespace {

std::size_t pixel_bytes(const PF_EffectWorld& world) {
  return world.pixel_format == PF_PixelFormat_ARGB32   ? 4
         : world.pixel_format == PF_PixelFormat_ARGB64 ? 8
                                                       : 16;
}

void swap_copy(const PF_EffectWorld& in, PF_EffectWorld& out) {
  const std::size_t pixel = pixel_bytes(out), channel = pixel / 4;
  for (A_long y = 0; y < out.height; ++y)
    for (A_long x = 0; x < out.width; ++x) {
      const A_long ix = x + out.origin_x - in.origin_x, iy = y + out.origin_y - in.origin_y;
      char* to = static_cast<char*>(out.data) + std::size_t(y) * out.rowbytes + x * pixel;
      if (ix < 0 || iy < 0 || ix >= in.width || iy >= in.height) {
        std::memset(to, 0, pixel);
        continue;
      }
      const char* from =
          static_cast<const char*>(in.data) + std::size_t(iy) * in.rowbytes + ix * pixel;
      std::memcpy(to, from, channel);                              // alpha
      std::memcpy(to + channel, from + 3 * channel, channel);      // red from blue
      std::memcpy(to + 2 * channel, from + 2 * channel, channel);  // green
      std::memcpy(to + 3 * channel, from + channel, channel);      // blue from red
    }
}

PF_Err pre_render(PF_InData* in, PF_PreRenderExtra* extra) {
  PF_RenderRequest request = extra->input->output_request;
  PF_CheckoutResult layer{};
  if (PF_Err err = extra->cb->checkout_layer(in->effect_ref, 0, 7, &request, in->current_time,
                                             in->time_step, in->time_scale, &layer))
    return err;
  extra->output->max_result_rect = layer.max_result_rect;
  extra->output->result_rect = layer.result_rect;
  return PF_Err_NONE;
}

PF_Err smart_render(PF_InData* in, PF_OutData* out, PF_SmartRenderExtra* extra) {
  PF_EffectWorld* input = nullptr;
  PF_EffectWorld* output = nullptr;
  if (PF_Err err = extra->cb->checkout_layer_pixels(in->effect_ref, 7, &input)) return err;
  if (PF_Err err = extra->cb->checkout_output(in->effect_ref, &output)) return err;
  const A_long frame = in->current_time / in->time_step;
  const char* fail = std::getenv("TEST_PLUGIN_FAIL_FRAME");
  PF_Err err = PF_Err_NONE;
  if (fail && std::atol(fail) == frame) {
    std::strcpy(out->return_msg, "frame refused");
    err = PF_Err_INTERNAL_STRUCT_DAMAGED;
  } else if (input) {
    swap_copy(*input, *output);
  }
  extra->cb->checkin_layer_pixels(in->effect_ref, 7);
  const void* suite = nullptr;
  if (in->pica_basicP->AcquireSuite(kPFAdvAppSuite, kPFAdvAppSuiteVersion2, &suite) == 0) {
    const std::string line1 = "frame " + std::to_string(frame);
    const std::string line2 = "depth " + std::to_string(pixel_bytes(*output) * 2);
    static_cast<const PF_AdvAppSuite2*>(suite)->PF_InfoDrawText(line1.c_str(), line2.c_str());
    in->pica_basicP->ReleaseSuite(kPFAdvAppSuite, kPFAdvAppSuiteVersion2);
  }
  return err;
}

// Whether the command is one of rendering; `err` its result.
bool render_command(PF_Cmd cmd, PF_InData* in, PF_OutData* out, void* extra, PF_Err& err) {
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
      out->global_data = in->utils->host_new_handle(8);
      err = out->global_data ? PF_Err_NONE : PF_Err_OUT_OF_MEMORY;
      return true;
    case PF_Cmd_GLOBAL_SETDOWN:
      in->utils->host_dispose_handle(in->global_data);
      out->global_data = nullptr;
      return true;
    case PF_Cmd_PARAMS_SETUP:
      out->num_params = 1;
      return true;
    case PF_Cmd_SMART_PRE_RENDER:
      err = pre_render(in, static_cast<PF_PreRenderExtra*>(extra));
      return true;
    case PF_Cmd_SMART_RENDER:
      err = smart_render(in, out, static_cast<PF_SmartRenderExtra*>(extra));
      return true;
    default:
      return false;
  }
}

}  // namespace
