// A repeated frame's tessellation, between the layer's upload and the
// read-back, takes every buffer it needs from the pools, and a change of
// settings leaves the pools holding the new sizes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/readback.h"
#include "tessellation_rig.h"

namespace tolvek {
namespace {

using test::TessellationTest;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSubdivisions = 8;

struct Settings {
  const char* name;
  bool adaptive;
  int max_iterations;
  bool side_walls;
};

class BufferReuseTest : public TessellationTest {
 protected:
  // With the engine's context current.
  void SetUp() override {
    TessellationTest::SetUp();
    surface_ = evaluate(test::make_lattice(1, 1), kSubdivisions, kWidth, kHeight);
    tessellator_ = std::make_unique<ComputeTriangleMeshGPU>(engine(), programs(), kSubdivisions);
  }
  void TearDown() override {
    tessellator_.reset();
    surface_ = {};
    TessellationTest::TearDown();
  }

  // Buffers the engine's pools have made so far.
  static std::uint64_t buffers_made() {
    return engine().get_buffer_pool().created() + engine().get_feedback_buffer_pool().created();
  }

  // The buffers of one frame: the layer streamed in, the tessellation, the
  // pixels read back; each let go as the frame lets it go.
  int tessellate(const Settings& s) {
    test::upload_float_layer(engine(), kWidth, kHeight, [](double, double) {
      return std::array<float, 4>{0, 0, 0, 1};
    });
    NeverAbort abort;
    int triangles = 0;
    int completed = 0;
    std::shared_ptr<PBO> mesh = tessellator_->compute(
        engine(), abort, nullptr, *surface_.textures, DisplacementSettings{}, s.adaptive,
        s.max_iterations, 0.05f, s.side_walls, triangles, completed);
    EXPECT_NE(mesh, nullptr) << s.name;
    read_back_render_target(engine(),
                            *engine().acquire_render_target(kWidth, kHeight, 1, 0, true, 0, 1));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return triangles;
  }

  test::EvaluatedSurface surface_;
  std::unique_ptr<ComputeTriangleMeshGPU> tessellator_;
};

const Settings kSettings[] = {
    {"adaptive surface", true, 3, false},
    {"adaptive extruded", true, 3, true},
    {"grid extruded", false, 1, true},
};

TEST_F(BufferReuseTest, ARepeatedTessellationMakesNoBuffer) {
  for (const Settings& s : kSettings) {
    const int first = tessellate(s);
    const std::uint64_t made = buffers_made();
    EXPECT_EQ(tessellate(s), first) << s.name;
    EXPECT_EQ(buffers_made(), made) << s.name;
  }
}

// Coarser nets leave the side walls more room: their extruded sizes, all
// larger than the current ones, fill the pool first, and the current sizes
// still find room beside them.
TEST_F(BufferReuseTest, AFrameAfterOtherSizesStillReusesItsOwn) {
  const Settings extruded{"extruded", true, 3, true};
  for (int subdivisions : {5, 6, 7}) {
    const test::EvaluatedSurface coarse =
        evaluate(test::make_lattice(1, 1), subdivisions, kWidth, kHeight);
    ComputeTriangleMeshGPU earlier(engine(), programs(), subdivisions);
    NeverAbort abort;
    int triangles = 0;
    int completed = 0;
    earlier.compute(engine(), abort, nullptr, *coarse.textures, DisplacementSettings{}, true, 3,
                    0.05f, true, triangles, completed);
  }
  tessellate(extruded);
  const std::uint64_t made = buffers_made();
  tessellate(extruded);
  EXPECT_EQ(buffers_made(), made);
}

}  // namespace
}  // namespace tolvek
