// Buffer sizes of the tessellation: the capacity that steers refinement,
// the worst cases the ping-pong buffers must hold, and the final buffer in
// whole blocks of 2^28 bytes.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/tessellation_capacity.h"

namespace tolvek {
namespace {

constexpr std::uint64_t kBlock = std::uint64_t{1} << 28;

TEST(TessellationCapacityTest, CapacityIsTheFinalBufferOrHalfOfItLessTheBorderWalls) {
  EXPECT_EQ(triangle_capacity(100, false), 1597830u);
  EXPECT_EQ(triangle_capacity(100, true), 798915u - 400u);
}

TEST(TessellationCapacityTest, PingPongHoldsTheClipOfAFullRefinement) {
  constexpr std::uint32_t kCapacity = 1597830;
  // Refinement runs on fewer than 399457 triangles, so it makes at most
  // 4 × 399456; the clip at most doubles that.
  EXPECT_EQ(adaptive_topology_triangles(100, 8, kCapacity), 2u * 4u * 399456u);
  // Without refinement only the first pass counts: 4 × 2n², doubled.
  EXPECT_EQ(adaptive_topology_triangles(100, 1, kCapacity), kCapacity);
  EXPECT_EQ(adaptive_topology_triangles(512, 1, kCapacity), 2u * 4u * 2u * 512u * 512u);
  EXPECT_EQ(clipped_grid_triangles(100, kCapacity), kCapacity);
  EXPECT_EQ(clipped_grid_triangles(1000, kCapacity), 4000000u);
}

TEST(TessellationCapacityTest, FinalBufferGrowsInWholeBlocks) {
  EXPECT_EQ(final_buffer_bytes(0), kBlock);
  EXPECT_EQ(final_buffer_bytes(1597830), kBlock);
  EXPECT_EQ(final_buffer_bytes(1597831), 2 * kBlock);
  EXPECT_EQ(final_buffer_bytes(3 * 1597830), 3 * kBlock);
}

TEST(TessellationCapacityTest, TheFinalBufferGrowsToFourBlocksAtMost) {
  EXPECT_EQ(kMaxMeshTriangles, 6391320u);
  EXPECT_EQ(final_buffer_bytes(kMaxMeshTriangles), 4 * kBlock);
  EXPECT_EQ(mesh_too_large_message(6391321, kMaxMeshTriangles),
            "Tessellation too large: 6391321 triangles, more than the 6391320 (1024 MB) a frame "
            "may hold; lower Subdivisions or Max Iterations, or raise Tolerance.");
}

}  // namespace
}  // namespace tolvek
