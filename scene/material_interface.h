#pragma once
// A surface material as the fixed-function material state takes it.

#include <array>

namespace tolvek {

// Red, green, blue, alpha.
using MaterialColor = std::array<float, 4>;

class IMaterial {
 public:
  virtual ~IMaterial() = default;

  virtual const MaterialColor& get_ambient_color() const = 0;
  virtual const MaterialColor& get_diffuse_color() const = 0;
  virtual const MaterialColor& get_specular_color() const = 0;
  virtual float get_shininess() const { return 1.0f; }
  // How much the surface tints its reflections, 0 to 1.
  virtual float get_metal_coefficient() const { return 0.0f; }
};

}  // namespace tolvek
