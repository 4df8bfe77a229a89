#pragma once
// One point of a grid cell: the control point itself or one of its tangent
// handles. Positions are absolute, in grid units.
#include <cstdint>

// Padding is spelled out (here and in the other grid types) so that every
// byte of a grid in a host handle has a defined value.
struct CpHandle {
  bool enabled = false;  // shown and pickable in the editor
  bool selected = false;
  std::uint8_t reserved[2]{};
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
static_assert(sizeof(CpHandle) == 16, "no hidden padding");
