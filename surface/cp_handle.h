#pragma once
// One point of a grid cell: the control point itself or one of its tangent
// handles. Positions are absolute, in grid units.

struct CpHandle {
  bool enabled = false;  // shown and pickable in the editor
  bool selected = false;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
