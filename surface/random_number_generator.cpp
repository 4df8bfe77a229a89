/*
 * Turns raw outputs of a 32-bit Mersenne twister into doubles. A uniform draw maps one output onto
 * [-1, 1). A normal draw makes a Box–Muller pair from two outputs and keeps the second value for
 * the next call. The constructor picks the draw method once, through a member pointer, so draw()
 * never tests the kind again. Making a child reseeds it from the parent's engine, so children
 * change the parent's later draws.
 */
#include "surface/random_number_generator.h"

#include <cmath>

namespace tolvek {

namespace {

constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

double unit_uniform(std::uint32_t raw) { return raw * kTwoToMinus32; }

double symmetric_uniform(std::uint32_t raw) { return unit_uniform(raw) * 2.0 - 1.0; }

RandomNumberGenerator::RandomNumberGenerator(std::int32_t kind, std::int32_t seed)
    : engine_(static_cast<std::uint32_t>(seed)),
      distribution_(kind == kUniform ? &RandomNumberGenerator::draw_uniform
                                     : &RandomNumberGenerator::draw_normal),
      kind_(kind) {}

std::shared_ptr<RandomNumberGenerator> RandomNumberGenerator::make_child(
    RandomNumberGenerator& parent, std::int32_t offset) {
  // The sum wraps modulo 2^32 in unsigned arithmetic, so it cannot overflow: offset -1 with raw
  // output 0 gives 4294967295, and the seed round-trips through int32 unchanged.
  const std::uint32_t seed =
      static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(parent.engine_());
  return std::make_shared<RandomNumberGenerator>(parent.kind_, static_cast<std::int32_t>(seed));
}

double RandomNumberGenerator::draw_uniform() {
  return symmetric_uniform(static_cast<std::uint32_t>(engine_()));
}

double RandomNumberGenerator::draw_normal() {
  // The cached half reuses r1 and rho, so it costs no engine output.
  if (has_second_of_pair_) {
    has_second_of_pair_ = false;
    return pair_rho_ * std::sin(2.0 * kPi * pair_r1_);
  }
  pair_r1_ = unit_uniform(static_cast<std::uint32_t>(engine_()));
  const double r2 = unit_uniform(static_cast<std::uint32_t>(engine_()));
  // r2 lies in [0, 1), so 1 - r2 lies in (0, 1] and the log is finite. For r2 = 0, rho is 0.
  pair_rho_ = std::sqrt(-2.0 * std::log(1.0 - r2));
  has_second_of_pair_ = true;
  return pair_rho_ * std::cos(2.0 * kPi * pair_r1_);
}

}  // namespace tolvek
