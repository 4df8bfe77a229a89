#pragma once
// The host's 4 × 4 matrices are stored the way Matrix4d is: row-major, for
// row vectors, the translation in the last row.
#include "sdk/aegp_basic.h"
#include "surface/matrix4d.h"

namespace tolvek {

inline Matrix4d to_matrix4d(const A_Matrix4& host) {
  Matrix4d m;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) m.m[row * 4 + column] = host.mat[row][column];
  return m;
}

}  // namespace tolvek
