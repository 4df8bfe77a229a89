#pragma once
// Reproducible random doubles from a seed over a 32-bit Mersenne twister:
// uniform on [-1, 1) or standard normal. The draws are written out here
// rather than taken from <random>, whose distributions consume the engine
// differently, so that a seed always reproduces the same instances and jitter.
#include <cstdint>
#include <memory>
#include <random>

namespace tolvek {

// One raw engine output scaled to [0, 1): raw × 2^-32.
double unit_uniform(std::uint32_t raw);
// The uniform draw for one raw output: unit_uniform × 2 - 1, in [-1, 1).
double symmetric_uniform(std::uint32_t raw);

// Copies are independent: a copy continues the sequence on its own engine.
class RandomNumberGenerator {
 public:
  static constexpr std::int32_t kNormal = 0;
  static constexpr std::int32_t kUniform = 1;  // every other kind is normal

  RandomNumberGenerator(std::int32_t kind, std::int32_t seed);

  // A generator of the parent's kind seeded with offset + the parent's next
  // raw output (modulo 2^32); the parent advances by that one output.
  static std::shared_ptr<RandomNumberGenerator> make_child(RandomNumberGenerator& parent,
                                                           std::int32_t offset);

  double draw() { return (this->*distribution_)(); }

 private:
  double draw_uniform();
  // Box–Muller: the first draw of a pair takes two outputs, the second none.
  double draw_normal();

  std::mt19937 engine_;
  double (RandomNumberGenerator::*distribution_)();
  std::int32_t kind_;
  bool has_second_of_pair_ = false;
  double pair_r1_ = 0.0;
  double pair_rho_ = 0.0;
};

}  // namespace tolvek
