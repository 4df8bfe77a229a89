#pragma once
// How a height map displaces the surface: passed from the frame's inputs to
// the tessellation and to every renderer.
#include <cstdint>

struct DisplacementSettings {
  std::int32_t channel = 0;  // 1 red, 2 green, 3 blue, 4 alpha, 5 luminance of RGB
  bool use_alpha_as_mask = false;
  bool polygonal_alpha_clip = false;
  bool premultiply = true;
  float scale = 0.0f;  // displacement height in pixels
  float bias = 0.0f;   // extrusion thickness
  float lod_bias = 0.0f;
  float alpha_clip_level = 0.5f;
};
