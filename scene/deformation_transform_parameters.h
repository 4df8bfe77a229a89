#pragma once
// The box deformation the user sets in Tolvek Kalivrant's deformation group,
// kept with one frame's inputs: made on the host thread, read by the render
// thread while the host thread waits, and holding no GL object.
#include <cstdint>

#include "engine/deformation_collection.h"
#include "surface/point3d.h"

namespace tolvek {

struct DeformationTransformParameters : IDeformationCollection {
  // World space of the renderer: composition pixels.
  Point3d center;
  Point3d size;
  // 0 twist, 1 bend, 2 bulge.
  std::int32_t kind = 0;
  // A fraction: 1.0 for 100 %.
  float amplitude = 0.0f;
  bool show_box = false;

  // A box the user hid still deforms.
  bool is_enabled() const override { return true; }
  Point3d get_region_center() const override { return center; }
  Point3d get_region_size() const override { return size; }
  float get_amplitude() const override { return amplitude; }
  int get_deform_type() const override { return kind; }
  bool is_region_visible() const override { return show_box; }
};

}  // namespace tolvek
