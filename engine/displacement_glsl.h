#pragma once
// GLSL pieces for displacement that the lighting, transparency and
// tessellation shaders insert into their sources. The fragment pieces sample
// at an explicit level, which the fragment stage allows under the extensions
// of the shader header.

#include <string>

namespace tolvek {

// get_disp_height and displace_vertex, sampling "vheight_map".
std::string make_displace_vertex_source();
// displace_vertex by "disp_map_bias" alone.
std::string make_displace_vertex_bias_source();
// get_disp_height and update_fragment_normal from the slope of "height_map".
std::string make_update_fragment_normal_source();
std::string make_update_fragment_normal_passthrough_source();
// update_alpha scaled by the alpha of "height_map".
std::string make_update_alpha_source();
std::string make_update_alpha_passthrough_source();

}  // namespace tolvek
