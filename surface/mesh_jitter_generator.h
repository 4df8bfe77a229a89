#pragma once
// The tessellation's jitter source: a fixed seed, so that the same grid sizes
// always get the same jitter.
#include <memory>

#include "surface/random_number_generator.h"

namespace tolvek {

// A new uniform generator on [-1, 1) of seed 20070528.
std::shared_ptr<RandomNumberGenerator> make_mesh_jitter_generator();

}  // namespace tolvek
