#pragma once
// Single-precision point or direction in grid units.

struct Vec3f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
