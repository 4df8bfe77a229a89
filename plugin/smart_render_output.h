#pragma once
// What the smart-render handler does with the host's output world and info
// panel: the composition's rectangle in layer pixels, the read-back image
// copied into the output, a colour fill, and the two info lines.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/array_accessor.h"
#include "scene/cropped_camera.h"
#include "sdk/pf_effect.h"

namespace tolvek {

// The composition in the input layer's render pixels.
PF_Rect get_comp_rect_in_layer_space(const PF_InData* in_data);

// A world over the accessor's memory with the output's flags; owns nothing.
PF_EffectWorld make_world_view(const PF_EffectWorld& output, PF_RationalScale pixel_aspect,
                               I2dArrayAccessor& accessor);

// Through the "PF World Transform Suite": the high-quality copy at high
// quality, the plain one otherwise. Host errors are thrown.
void copy_accessor_to_output(PF_EffectWorld* output, const PF_InData* in_data,
                             I2dArrayAccessor& accessor);

// "0.25 K triangles" and "3 completed iterations", with a decimal point
// whatever the process's locale says.
std::pair<std::string, std::string> format_info_lines(std::uint64_t triangles, int iterations);

// Through the "PF AE Adv App Suite"'s InfoDrawText.
void show_info_text(const PF_InData* in_data, const std::string& line1, const std::string& line2);

// The whole world in one straight colour (red, green, blue, alpha, 0 to 1),
// by the world's depth through the "PF Fill Matte Suite".
void fill_world_with_color(const PF_InData* in_data, const std::array<float, 4>& color,
                           PF_EffectWorld* world);

// The part of the full frame (the composition's rectangle) an output of
// this size shows for the request: the request's corner, clipped to the
// frame, relative to the frame's corner.
FrameWindow make_frame_window(const PF_Rect& full, const PF_Rect& request, int output_width,
                              int output_height);

}  // namespace tolvek
