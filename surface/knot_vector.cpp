/*
 * Builds the knot vector by appending triples of accumulated steps between four zeros and four
 * ones.
 */
#include "surface/knot_vector.h"

namespace tolvek {

std::vector<double> make_clamped_knots(int spans) {
  std::vector<double> knots(4, 0.0);
  knots.reserve(3 * static_cast<std::size_t>(spans) + 5);
  // For spans 2 the result is 0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1.
  const double step = 1.0 / spans;
  double value = 0.0;
  for (int k = 1; k < spans; ++k) {
    value += step;
    knots.insert(knots.end(), 3, value);
  }
  knots.insert(knots.end(), 4, 1.0);
  return knots;
}

}  // namespace tolvek
