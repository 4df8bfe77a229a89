/*
 * Provides a fixed IMaterial: ambient, diffuse and specular are all opaque white, and shininess is
 * 100, against the interface default of 1. The metal coefficient keeps the interface default of 0.
 */
#pragma once
// The scene's own fixed material: plain white with a tight highlight.

#include "scene/material_interface.h"

class Material : public tolvek::IMaterial {
 public:
  const tolvek::MaterialColor& get_ambient_color() const override { return ambient_; }
  const tolvek::MaterialColor& get_diffuse_color() const override { return diffuse_; }
  const tolvek::MaterialColor& get_specular_color() const override { return specular_; }
  float get_shininess() const override { return shininess_; }

 private:
  tolvek::MaterialColor ambient_ = {1.0f, 1.0f, 1.0f, 1.0f};
  tolvek::MaterialColor diffuse_ = {1.0f, 1.0f, 1.0f, 1.0f};
  tolvek::MaterialColor specular_ = {1.0f, 1.0f, 1.0f, 1.0f};
  float shininess_ = 100.0f;
};
