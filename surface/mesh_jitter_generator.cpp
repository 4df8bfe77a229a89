/*
 * Each call returns a new generator with the same fixed seed, so the jitter sequences repeat.
 */
#include "surface/mesh_jitter_generator.h"

namespace tolvek {

std::shared_ptr<RandomNumberGenerator> make_mesh_jitter_generator() {
  constexpr std::int32_t kMeshJitterSeed = 20070528;
  return std::make_shared<RandomNumberGenerator>(RandomNumberGenerator::kUniform, kMeshJitterSeed);
}

}  // namespace tolvek
