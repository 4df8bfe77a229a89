/*
 * Sizes the tessellation buffers from the subdivision count by taking the worst growth of each
 * pass, and rounds the final buffer up to whole base blocks.
 */
#include "scene/tessellation_capacity.h"

#include <algorithm>

namespace tolvek {
namespace {

constexpr std::uint64_t kSubdivisionGrowth = 4;
constexpr std::uint64_t kAlphaClipGrowth = 2;
constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

std::uint64_t grid_triangles(int subdivisions) {
  const auto n = static_cast<std::uint64_t>(subdivisions);
  // A grid of n by n cells with two triangles each, so 64 gives 8192.
  return 2 * n * n;
}

}  // namespace

std::uint32_t triangle_capacity(int subdivisions, bool side_walls) {
  const auto full = static_cast<std::uint32_t>(kFinalBufferBytes / kMeshTriangleBytes);
  if (!side_walls) return full;
  return full / 2 - 4 * static_cast<std::uint32_t>(subdivisions);
}

std::uint64_t adaptive_topology_triangles(int subdivisions, int max_iterations,
                                          std::uint32_t capacity) {
  // Example with 64 subdivisions, 3 iterations and capacity 100000: the first pass gives 32768,
  // and a refinement from just under the quarter gives 4 × 24999 = 99996. The alpha clip doubles
  // that to 199992, which is above the capacity and is returned.
  std::uint64_t refined = kSubdivisionGrowth * grid_triangles(subdivisions);
  // A refinement pass runs only on fewer than a quarter of the capacity.
  const std::uint64_t quarter = capacity / 4;
  if (max_iterations > 1 && quarter > 0)
    refined = std::max(refined, kSubdivisionGrowth * (quarter - 1));
  return std::max<std::uint64_t>(capacity, kAlphaClipGrowth * refined);
}

std::uint64_t clipped_grid_triangles(int subdivisions, std::uint32_t capacity) {
  return std::max<std::uint64_t>(capacity, kAlphaClipGrowth * grid_triangles(subdivisions));
}

std::uint64_t final_buffer_bytes(std::uint64_t triangles) {
  const std::uint64_t bytes = triangles * kMeshTriangleBytes;
  // Rounds up to whole blocks, and gives one block even for zero triangles.
  const std::uint64_t blocks =
      std::max<std::uint64_t>(1, (bytes + kFinalBufferBytes - 1) / kFinalBufferBytes);
  return blocks * kFinalBufferBytes;
}

std::string mesh_too_large_message(std::uint64_t triangles, std::uint64_t limit) {
  return "Tessellation too large: " + std::to_string(triangles) + " triangles, more than the " +
         std::to_string(limit) + " (" +
         std::to_string((limit * kMeshTriangleBytes + kMegabyte - 1) / kMegabyte) +
         " MB) a frame may hold; lower Subdivisions or Max Iterations, or raise Tolerance.";
}

}  // namespace tolvek
