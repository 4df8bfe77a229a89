#pragma once
// Tangent directions derived from neighbouring control points.
#include "surface/vec3f.h"

// Unit direction at P between its neighbours A and B: toward B when the three
// are nearly collinear, else in their plane, across the bisector, from the A
// side toward B.
Vec3f compute_tangent_direction(const Vec3f& a, const Vec3f& p, const Vec3f& b);
