#pragma once
// A point or triple in double precision: transform triples, projected points.

struct Point3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  void init(double x_value, double y_value, double z_value) {
    x = x_value;
    y = y_value;
    z = z_value;
  }
};
