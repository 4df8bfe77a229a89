/*
 * Helpers the smart-render handler calls on its output. The composition rectangle comes from the
 * layer's position, the pixel aspects and the downsampling; the read-back image is wrapped as a
 * world and copied into the output through a host suite. Info text, colour fills and the frame
 * window are worked out here too. Each host suite is acquired for one call and released when its
 * guard leaves scope, and each host error becomes a thrown exception.
 */
#include "plugin/smart_render_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "plugin/composition_queries.h"
#include "plugin/suite_handler.h"
#include "sdk/pf_adv_app_suite.h"
#include "sdk/pf_fill_matte_suite.h"
#include "sdk/pf_world_transform_suite.h"

namespace tolvek {
namespace {

constexpr A_long kHighQuality = 1;

double ratio(const PF_RationalScale& r) {
  // A zero denominator counts as 1 rather than dividing by zero.
  return r.den == 0 ? 1.0 : static_cast<double>(r.num) / static_cast<double>(r.den);
}

// A pixel edge held to what the host's rectangle can say: a layer billions
// of pixels from the composition is as far off it as one at the limit.
A_long saturated_edge(double edge) {
  constexpr double kLowest = std::numeric_limits<A_long>::lowest();
  constexpr double kHighest = std::numeric_limits<A_long>::max();
  // Clamping comes first because converting a double outside the integer's range is undefined
  // behaviour.
  return static_cast<A_long>(std::clamp(edge, kLowest, kHighest));
}

}  // namespace

PF_Rect get_comp_rect_in_layer_space(const PF_InData* in_data) {
  const std::array<double, 3> position = get_effect_layer_position(in_data);
  // Ratio of composition to layer pixel aspect; only the horizontal offset is scaled by it.
  const double widening = get_comp_pixel_aspect(in_data) / get_pixel_aspect(in_data);
  const TSize2D<double> size = get_comp_render_size_exact(in_data);
  // The layer's position, negated and scaled, puts the composition's corner in layer pixels:
  // position x 960, widening 1 and downsample 1/2 give left -480.
  const double left = -std::trunc(position[0] * widening * ratio(in_data->downsample_x));
  const double top = -std::trunc(ratio(in_data->downsample_y) * position[1]);
  PF_Rect rect;
  rect.left = saturated_edge(left);
  rect.top = saturated_edge(top);
  // Right and bottom add the truncated render size to that same corner.
  rect.right = saturated_edge(left + std::trunc(size.width));
  rect.bottom = saturated_edge(top + std::trunc(size.height));
  return rect;
}

PF_EffectWorld make_world_view(const PF_EffectWorld& output, PF_RationalScale pixel_aspect,
                               I2dArrayAccessor& accessor) {
  PF_EffectWorld view{};
  // Whatever element type the accessor holds, its pointer becomes the world's untyped data.
  view.data = std::visit([](auto* p) { return static_cast<void*>(p); }, accessor.get_data());
  view.rowbytes = static_cast<A_long>(accessor.get_row_pitch());
  view.width = static_cast<A_long>(accessor.get_width());
  view.height = static_cast<A_long>(accessor.get_height());
  view.world_flags = output.world_flags;
  view.pixel_format = output.pixel_format;
  view.pix_aspect_ratio = pixel_aspect;
  return view;
}

void copy_accessor_to_output(PF_EffectWorld* output, const PF_InData* in_data,
                             I2dArrayAccessor& accessor) {
  PF_EffectWorld view = make_world_view(*output, in_data->pixel_aspect_ratio, accessor);
  const ScopedSuite<PF_WorldTransformSuite1> suite(in_data, kPFWorldTransformSuite,
                                                   kPFWorldTransformSuiteVersion1);
  // Quality equal to kHighQuality picks copy_hq, any other value the plain copy; no rectangles are
  // passed.
  const auto copy = in_data->quality == kHighQuality ? suite->copy_hq : suite->copy;
  throw_on_host_error(copy(in_data->effect_ref, &view, output, nullptr, nullptr));
}

std::pair<std::string, std::string> format_info_lines(std::uint64_t triangles, int iterations) {
  // to_chars, unlike printf and streams, never asks the locale.
  char count[64];
  // With 250 triangles this writes 0.25; fixed notation with two decimals fits the buffer for any
  // 64-bit count.
  const std::to_chars_result written =
      std::to_chars(count, count + sizeof count, static_cast<double>(triangles) / 1000.0,
                    std::chars_format::fixed, 2);
  return {std::string(count, written.ptr) + " K triangles",
          std::to_string(iterations) + " completed iterations"};
}

void show_info_text(const PF_InData* in_data, const std::string& line1, const std::string& line2) {
  const ScopedSuite<PF_AdvAppSuite2> suite(in_data, kPFAdvAppSuite, kPFAdvAppSuiteVersion2);
  throw_on_host_error(suite->PF_InfoDrawText(line1.c_str(), line2.c_str()));
}

void fill_world_with_color(const PF_InData* in_data, const std::array<float, 4>& color,
                           PF_EffectWorld* world) {
  PF_Pixel16* deep = nullptr;
  // The fill is chosen by which pointer is set: 16-bit first, then 8-bit, and float when neither
  // is.
  throw_on_host_error(in_data->utils->get_pixel_data16(world, nullptr, &deep));
  PF_Pixel8* pixels = nullptr;
  throw_on_host_error(in_data->utils->get_pixel_data8(world, nullptr, &pixels));
  const ScopedSuite<PF_FillMatteSuite2> suite(in_data, kPFFillMatteSuite,
                                              kPFFillMatteSuiteVersion2);
  if (deep) {
    // Colours arrive as red, green, blue, alpha but the pixel starts with alpha, hence index 3
    // leads; 1.0 becomes 32767 here and 255 below.
    const auto c = [&](int i) { return static_cast<A_u_short>(color[i] * 32767.0f); };
    const PF_Pixel16 value{c(3), c(0), c(1), c(2)};
    throw_on_host_error(suite->fill16(in_data->effect_ref, &value, nullptr, world));
  } else if (pixels) {
    const auto c = [&](int i) { return static_cast<A_u_char>(color[i] * 255.0f); };
    const PF_Pixel8 value{c(3), c(0), c(1), c(2)};
    throw_on_host_error(suite->fill(in_data->effect_ref, &value, nullptr, world));
  } else {
    const PF_PixelFloat value{color[3], color[0], color[1], color[2]};
    throw_on_host_error(suite->fill_float(in_data->effect_ref, &value, nullptr, world));
  }
}

FrameWindow make_frame_window(const PF_Rect& full, const PF_Rect& request, int output_width,
                              int output_height) {
  FrameWindow window;
  window.full_width = full.right - full.left;
  window.full_height = full.bottom - full.top;
  window.width = output_width;
  window.height = output_height;
  // An output the size of the full frame shows the whole frame, and its offset stays at
  // FrameWindow's defaults.
  if (output_width == window.full_width && output_height == window.full_height) return window;
  // Full frame from (0,0), request corner (100,50) and an 800 by 600 output give x 100 and y 50; a
  // request corner left of the frame is clipped to 0.
  window.x = std::max(request.left, full.left) - full.left;
  window.y = std::max(request.top, full.top) - full.top;
  return window;
}

}  // namespace tolvek
