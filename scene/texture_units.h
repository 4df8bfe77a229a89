#pragma once
// The texture units the lit, depth and peeling programs share: a pass binds
// its own textures around the scene's without unbinding another's, so every
// unit is given out once, here.

namespace tolvek {

constexpr int kColourUnit = 0;             // the layer, "ColorSampler"
constexpr int kBackFaceUnit = 1;           // its back face
constexpr int kEnvironmentUnit = 2;        // the environment in use
constexpr int kHeightMapUnit = 3;          // "height_map"
constexpr int kVertexHeightMapUnit = 4;    // "vheight_map"
constexpr int kShadowMapUnit = 5;          // the shadow-map array, "stex"
constexpr int kPeelDepthUnit = 6;          // the peeling's depth range
constexpr int kPeelFrontUnit = 7;          // the peeling's front colour
constexpr int kUnusedEnvironmentUnit = 8;  // the environment sampler not in use
constexpr int kIsotropicColourUnit = 9;    // the layer without anisotropy

}  // namespace tolvek
