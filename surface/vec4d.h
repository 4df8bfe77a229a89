#pragma once
// A homogeneous point in double precision.

struct Vec4d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 0.0;
};
