#pragma once
// A snapshot of the composition's camera at the effect's composition time,
// or of the default camera a composition without one is seen through.
#include <cstdint>

#include "sdk/pf_effect.h"
#include "surface/matrix4d.h"
#include "surface/size2d.h"

namespace tolvek {

class AECameraWrapper {
 public:
  // Initial values, a composition of size 0 and identity matrices; for
  // snapshots filled in by hand.
  AECameraWrapper();
  // Reads the host's camera at the in-data's current time.
  explicit AECameraWrapper(const PF_InData* in_data);
  AECameraWrapper(const AECameraWrapper&) = default;
  AECameraWrapper& operator=(const AECameraWrapper&) = default;
  virtual ~AECameraWrapper() = default;

  // A camera at the zoom of a 36-unit-wide film back at focal length 50
  // (W / 2 / 0.36), looking at the composition's centre from that distance:
  // one world unit is one composition pixel in the plane z = 0.
  void use_default_camera();

  Matrix4d world_to_camera;
  Matrix4d layer_to_world;
  double zoom = 1.0;
  double focus_distance = 1.0;
  double blur_level = 0.0;
  std::int32_t comp_width = 0;
  std::int32_t comp_height = 0;
  bool orthographic = false;
  // The composition's pixel aspect.
  double pixel_aspect = 1.0;
  // The composition's size in render pixels.
  TSize2D<std::int32_t> render_size;
};

}  // namespace tolvek
