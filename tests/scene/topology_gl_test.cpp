// What the topology passes make of the grid: the back side and the side
// walls appear exactly when asked, with their tags, and the alpha clip puts
// its contour points on the alpha edge without leaving holes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "scene/tessellation_capacity.h"
#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::PassLog;
using test::TessellationTest;
using test::TopologyVertex;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSubdivisions = 12;
constexpr int kGridTriangles = 2 * kSubdivisions * kSubdivisions;
constexpr float kBias = 5.0f;

class TopologyTest : public TessellationTest {
 protected:
  void SetUp() override {
    TessellationTest::SetUp();
    surface_ = evaluate(test::make_lattice(2, 2), kSubdivisions, kWidth, kHeight);
    tessellator_ = std::make_unique<ComputeTriangleMeshGPU>(engine(), programs(), kSubdivisions);
    tessellator_->set_observer(&log_);
  }
  void TearDown() override {
    tessellator_.reset();
    surface_ = {};
    TessellationTest::TearDown();
  }

  std::shared_ptr<PBO> tessellate(const std::shared_ptr<RenderTarget>& height_map,
                                  const DisplacementSettings& displacement, bool side_walls) {
    NeverAbort abort;
    int iterations = 0;
    return tessellator_->compute(engine(), abort, height_map, *surface_.textures, displacement,
                                 false, 8, 0.05f, side_walls, triangles_, iterations);
  }

  std::vector<TopologyVertex> topology(TessellationPass pass) const {
    const TessellationPassResult* result = log_.last(pass);
    if (result == nullptr) return {};
    return test::read_buffer<TopologyVertex>(*result->buffer, 3 * result->written);
  }

  test::EvaluatedSurface surface_;
  std::unique_ptr<ComputeTriangleMeshGPU> tessellator_;
  PassLog log_;
  int triangles_ = 0;
};

TEST_F(TopologyTest, WithoutSideWallsOnlyTheFrontIsMade) {
  DisplacementSettings displacement;
  displacement.bias = kBias;
  std::shared_ptr<PBO> buffer = tessellate(nullptr, displacement, false);
  EXPECT_EQ(triangles_, kGridTriangles);
  EXPECT_EQ(log_.count(TessellationPass::kBackSide), 0u);
  EXPECT_EQ(log_.count(TessellationPass::kSideWalls), 0u);
  for (const MeshVertex& v : test::read_buffer<MeshVertex>(*buffer, 3 * triangles_)) {
    // The flat lattice's normal points toward -z; the front moves along it.
    ASSERT_FLOAT_EQ(v.position.z, -kBias);
    ASSERT_LT(v.normal.z, 0.0f);
  }
}

// A mesh over the limit fails with the reason before its buffer is asked
// for, the extruded one as soon as its walls are counted; at the limit it is
// made.
TEST_F(TopologyTest, AMeshOverTheTriangleLimitFailsWithTheReason) {
  const struct {
    const char* name;
    bool side_walls;
    std::uint64_t triangles;
  } cases[] = {{"front", false, kGridTriangles},
               {"extruded", true, 2 * kGridTriangles + 8 * kSubdivisions}};
  const DisplacementSettings displacement;
  for (const auto& c : cases) {
    tessellator_->set_mesh_triangle_limit(c.triangles - 1);
    const std::size_t surface_passes = log_.count(TessellationPass::kFrontSurface);
    try {
      tessellate(nullptr, displacement, c.side_walls);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), mesh_too_large_message(c.triangles, c.triangles - 1)) << c.name;
    }
    EXPECT_EQ(log_.count(TessellationPass::kFrontSurface), surface_passes) << c.name;
    tessellator_->set_mesh_triangle_limit(c.triangles);
    tessellate(nullptr, displacement, c.side_walls);
    EXPECT_EQ(static_cast<std::uint64_t>(triangles_), c.triangles) << c.name;
  }
}

TEST_F(TopologyTest, SideWallsAddTheBackSideAndTaggedBorderWalls) {
  DisplacementSettings displacement;
  displacement.bias = kBias;
  std::shared_ptr<PBO> buffer = tessellate(nullptr, displacement, true);
  constexpr int kWallTriangles = 8 * kSubdivisions;
  ASSERT_EQ(triangles_, 2 * kGridTriangles + kWallTriangles);

  // Back side: each front triangle reversed, tags negated.
  const std::vector<TopologyVertex> front = topology(TessellationPass::kGridCopy);
  const std::vector<TopologyVertex> back = topology(TessellationPass::kBackSide);
  ASSERT_EQ(back.size(), front.size());
  for (std::size_t i = 0; i < front.size(); i += 3) {
    const int order[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(back[i + k].s, front[i + order[k]].s);
      EXPECT_EQ(back[i + k].t, front[i + order[k]].t);
      EXPECT_EQ(back[i + k].tag, -front[i + order[k]].tag);
    }
  }

  // Walls: each border edge of the grid once, tagged by its border, front
  // rim positive and back rim negative.
  const std::vector<TopologyVertex> walls = topology(TessellationPass::kSideWalls);
  ASSERT_EQ(walls.size(), 3u * kWallTriangles);
  std::map<float, int> triangles_per_tag;
  for (std::size_t i = 0; i < walls.size(); i += 3) {
    const float code = std::abs(walls[i].tag);
    ++triangles_per_tag[code];
    for (int k = 0; k < 3; ++k) {
      const TopologyVertex& v = walls[i + k];
      EXPECT_EQ(std::abs(v.tag), code);
      if (code == 3.0f) {
        EXPECT_EQ(v.s, 0.0f);
      }
      if (code == 4.0f) {
        EXPECT_EQ(v.s, 1.0f);
      }
      if (code == 5.0f) {
        EXPECT_EQ(v.t, 0.0f);
      }
      if (code == 6.0f) {
        EXPECT_EQ(v.t, 1.0f);
      }
    }
  }
  const std::map<float, int> expected_tags = {{3.0f, 2 * kSubdivisions},
                                              {4.0f, 2 * kSubdivisions},
                                              {5.0f, 2 * kSubdivisions},
                                              {6.0f, 2 * kSubdivisions}};
  EXPECT_EQ(triangles_per_tag, expected_tags);

  // The mesh: front at -bias with the surface normal, back at +bias with it
  // reversed, walls spanning both without a tangent frame.
  const std::vector<MeshVertex> mesh = test::read_buffer<MeshVertex>(*buffer, 3 * triangles_);
  for (int i = 0; i < 3 * triangles_; ++i) {
    const MeshVertex& v = mesh[i];
    if (i < 3 * kGridTriangles) {
      ASSERT_FLOAT_EQ(v.position.z, -kBias) << i;
      ASSERT_LT(v.normal.z, 0.0f) << i;
    } else if (i < 6 * kGridTriangles) {
      ASSERT_FLOAT_EQ(v.position.z, kBias) << i;
      ASSERT_GT(v.normal.z, 0.0f) << i;
    } else {
      ASSERT_FLOAT_EQ(std::abs(v.position.z), kBias) << i;
      for (const Vec3f& zero : {v.tangent, v.binormal}) {
        ASSERT_EQ(zero.x, 0.0f) << i;
        ASSERT_EQ(zero.y, 0.0f) << i;
        ASSERT_EQ(zero.z, 0.0f) << i;
      }
    }
  }
}

// Opaque where s ≥ 0.5: the layer's alpha runs linearly from 0 to 1 in s,
// and linear filtering of texel centres reproduces it exactly.
std::array<float, 4> alpha_ramp(double s, double) {
  return {0.0f, 0.0f, 0.0f, static_cast<float>(s)};
}

// The clip interpolates between float alphas read by linear filtering.
constexpr double kContourTolerance = 1e-5;

double area(const TopologyVertex& a, const TopologyVertex& b, const TopologyVertex& c) {
  return 0.5 * std::abs((b.s - a.s) * (c.t - a.t) - (c.s - a.s) * (b.t - a.t));
}

TEST_F(TopologyTest, AlphaClipCutsAtTheContourWithoutHoles) {
  std::shared_ptr<RenderTarget> height_map = test::make_height_map(engine(), 256, 16, alpha_ramp);
  DisplacementSettings displacement;
  displacement.polygonal_alpha_clip = true;
  displacement.alpha_clip_level = 0.5f;
  tessellate(height_map, displacement, false);

  const std::vector<TopologyVertex> clipped = topology(TessellationPass::kAlphaClip);
  ASSERT_EQ(clipped.size(), 3u * triangles_);
  double covered = 0.0;
  int contour_points = 0;
  for (std::size_t i = 0; i < clipped.size(); i += 3) {
    covered += area(clipped[i], clipped[i + 1], clipped[i + 2]);
    for (int k = 0; k < 3; ++k) {
      const TopologyVertex& v = clipped[i + k];
      EXPECT_GE(v.s, 0.5 - kContourTolerance);
      if (v.tag == 2.0f) {
        ++contour_points;
        EXPECT_NEAR(v.s, 0.5, kContourTolerance);
      } else {
        EXPECT_EQ(v.tag, 1.0f);
      }
    }
  }
  EXPECT_GT(contour_points, 2 * kSubdivisions);
  EXPECT_NEAR(covered, 0.5, kContourTolerance);
}

GLfloat max_anisotropy(RenderTarget& target) {
  GLfloat value = 0.0f;
  glBindTexture(GL_TEXTURE_2D, target.get_textures().at(0)->get_gl_name());
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
  glBindTexture(GL_TEXTURE_2D, 0);
  return value;
}

// The clip samples the height map without anisotropy (above) and leaves the
// frame's filtering as it found it.
TEST_F(TopologyTest, HeightMapFilteringIsRestored) {
  std::shared_ptr<RenderTarget> height_map = test::make_height_map(engine(), 256, 16, alpha_ramp);
  const GLfloat before = max_anisotropy(*height_map);
  ASSERT_GT(before, 1.0f);
  DisplacementSettings displacement;
  displacement.polygonal_alpha_clip = true;
  tessellate(height_map, displacement, false);
  EXPECT_EQ(max_anisotropy(*height_map), before);
}

TEST_F(TopologyTest, ContourEdgesGetPlainWallTags) {
  std::shared_ptr<RenderTarget> height_map = test::make_height_map(engine(), 256, 16, alpha_ramp);
  DisplacementSettings displacement;
  displacement.polygonal_alpha_clip = true;
  displacement.alpha_clip_level = 0.5f;
  tessellate(height_map, displacement, true);
  int contour_wall_vertices = 0;
  for (const TopologyVertex& v : topology(TessellationPass::kSideWalls)) {
    if (std::abs(v.tag) != 1.0f) continue;
    ++contour_wall_vertices;
    EXPECT_NEAR(v.s, 0.5, kContourTolerance);
  }
  EXPECT_GT(contour_wall_vertices, 0);
  EXPECT_EQ(log_.dropped(), 0u);
}

// The walls along the contour face the transparent side: their shading
// normal is the alpha's slope across the wall, dadu = -1 a unit of s for the
// ramp (none along t), along the surface's tangent; with the alpha channel
// chosen it leans the rim's own normal that way, by the displacement scale
// plus ten, less as the scale grows.
TEST_F(TopologyTest, ContourWallNormalsFollowTheAlphaSlope) {
  std::shared_ptr<RenderTarget> height_map = test::make_height_map(engine(), 256, 16, alpha_ramp);
  const struct {
    const char* name;
    int channel;
    bool keeps_rim_normal;
  } cases[] = {{"alpha channel", 4, true}, {"red channel, not premultiplied", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplacementSettings displacement;
    displacement.polygonal_alpha_clip = true;
    displacement.alpha_clip_level = 0.5f;
    displacement.channel = c.channel;
    displacement.premultiply = false;
    displacement.scale = 2.0f;
    displacement.bias = kBias;
    std::shared_ptr<PBO> buffer = tessellate(height_map, displacement, true);
    const GLuint front = log_.last(TessellationPass::kAlphaClip)->written;
    const std::vector<MeshVertex> mesh = test::read_buffer<MeshVertex>(*buffer, 3 * triangles_);
    const double lean = 2.0 + 10.0 * (1.0 - 0.2 * 0.2 * (3.0 - 2.0 * 0.2));
    const double dadu = -1.0;
    int checked = 0;
    for (std::size_t i = 6 * front; i < mesh.size(); ++i) {
      const MeshVertex& v = mesh[i];
      if (std::abs(v.u - 0.5) > kContourTolerance || v.v <= 0.0f || v.v >= 1.0f) continue;
      const SurfaceFrame f = test::reference_frame(*surface_.knots, v.u, v.v);
      // The front rim moved along the surface normal (toward -z), the back
      // rim against it.
      const double side = v.position.z < 0.0f ? 1.0 : -1.0;
      const double weight = c.keeps_rim_normal ? lean : 1.0;
      const double expected[3] = {
          (c.keeps_rim_normal ? side * f.normal.x : 0.0) + weight * dadu * f.tangent.x,
          (c.keeps_rim_normal ? side * f.normal.y : 0.0) + weight * dadu * f.tangent.y,
          (c.keeps_rim_normal ? side * f.normal.z : 0.0) + weight * dadu * f.tangent.z};
      const double actual[3] = {v.normal.x, v.normal.y, v.normal.z};
      const double tangent = std::sqrt(f.tangent.x * f.tangent.x + f.tangent.y * f.tangent.y +
                                       f.tangent.z * f.tangent.z);
      for (int axis = 0; axis < 3; ++axis)
        ASSERT_NEAR(actual[axis], expected[axis], 0.02 * weight * tangent)
            << "axis " << axis << " at " << v.u << ", " << v.v;
      ++checked;
    }
    EXPECT_GT(checked, 4 * kSubdivisions);
  }
}

}  // namespace
}  // namespace tolvek
