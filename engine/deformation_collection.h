#pragma once
// Settings of the deformation applied inside a box: twist about the box's
// x axis (0), bend (1) or bulge (2).

#include "surface/point3d.h"

namespace tolvek {

class IDeformationCollection {
 public:
  virtual ~IDeformationCollection() = default;
  virtual bool is_enabled() const = 0;
  // The box centre in world units.
  virtual Point3d get_region_center() const = 0;
  // The box size per axis.
  virtual Point3d get_region_size() const = 0;
  virtual float get_amplitude() const = 0;
  virtual int get_deform_type() const = 0;
  // Draw the box as a wire frame.
  virtual bool is_region_visible() const = 0;
};

class NoDeformation final : public IDeformationCollection {
 public:
  bool is_enabled() const override { return false; }
  Point3d get_region_center() const override { return {}; }
  Point3d get_region_size() const override { return {}; }
  float get_amplitude() const override { return 0.0f; }
  int get_deform_type() const override { return 3; }
  bool is_region_visible() const override { return false; }
};

}  // namespace tolvek
