#pragma once
// A surface evaluated on the GPU, tessellated, and the CPU reference the
// captured vertices are checked against.

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/abort.h"
#include "engine/gl_engine.h"
#include "engine/pbo.h"
#include "engine/render_target.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/knots_textures.h"
#include "scene/tessellation_programs.h"
#include "support/gl_test_fixture.h"
#include "surface/control_point_grid.h"
#include "surface/host_buffer_2d_array_accessor.h"
#include "surface/ondrafel_mesh_knots.h"
#include "surface/surface_evaluation.h"

namespace tolvek::test {

// One captured topology vertex: (s, t, tag).
struct TopologyVertex {
  float s;
  float t;
  float tag;
};

template <class T>
std::vector<T> read_buffer(PBO& buffer, std::size_t count, std::ptrdiff_t byte_offset = 0) {
  std::vector<T> values(count);
  if (count == 0) return values;
  glBindBuffer(GL_ARRAY_BUFFER, buffer.get_name());
  glGetBufferSubData(GL_ARRAY_BUFFER, byte_offset, static_cast<GLsizeiptr>(count * sizeof(T)),
                     values.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return values;
}

inline ControlPointGrid make_lattice(int cols, int rows) {
  ControlPointGrid grid;
  grid.init_lattice(cols, rows);
  return grid;
}

// The net evaluated on the GPU into (n + 1)² samples.
struct EvaluatedSurface {
  std::shared_ptr<OndrafelMeshKnots> knots;
  std::shared_ptr<ComputeNURBSMeshGPU> nurbs;
  std::shared_ptr<RenderTarget> textures;
};

// The CPU surface between its samples as linear filtering sees it: the
// samples of the four nearest table rows, blended by the position between
// them.
inline SurfaceFrame reference_frame(const OndrafelMeshKnots& knots, double s, double t) {
  const int n = knots.get_samples();
  auto cell = [n](double x, int& index) {
    const double scaled = std::clamp(x, 0.0, 1.0) * n;
    index = std::min(static_cast<int>(std::floor(scaled)), n - 1);
    return static_cast<float>(scaled - index);
  };
  int i = 0;
  int j = 0;
  const float fs = cell(s, i);
  const float ft = cell(t, j);
  SurfaceSample blend{};
  for (int dj = 0; dj < 2; ++dj) {
    for (int di = 0; di < 2; ++di) {
      const float w = (di ? fs : 1.0f - fs) * (dj ? ft : 1.0f - ft);
      const SurfaceSample sample =
          knots.evaluate(static_cast<double>(i + di) / n, static_cast<double>(j + dj) / n);
      auto accumulate = [w](Vec3f& sum, const Vec3f& value) {
        sum.x += value.x * w;
        sum.y += value.y * w;
        sum.z += value.z * w;
      };
      accumulate(blend.position, sample.position);
      accumulate(blend.du, sample.du);
      accumulate(blend.dv, sample.dv);
    }
  }
  return compute_surface_frame(s, t, blend.position, blend.du, blend.dv);
}

// Straight red, green, blue, alpha at a texel centre (s, t).
using TexelFunction = std::function<std::array<float, 4>(double s, double t)>;

// A float layer of host pixels (alpha, red, green, blue) uploaded as a
// frame uploads its layers.
inline std::shared_ptr<ITextureObject> upload_float_layer(GlEngine& engine, int width, int height,
                                                          const TexelFunction& texel) {
  std::vector<float> pixels(4 * static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto rgba = texel((x + 0.5) / width, (y + 0.5) / height);
      float* pixel = &pixels[4 * (static_cast<std::size_t>(y) * width + x)];
      pixel[0] = rgba[3];
      pixel[1] = rgba[0];
      pixel[2] = rgba[1];
      pixel[3] = rgba[2];
    }
  }
  auto view = std::make_shared<HostBuffer2dArrayAccessor<float>>(
      pixels.data(), width, height, 16 * static_cast<std::uint64_t>(width), kFourChannels);
  return engine.upload_texture(view, GL_TEXTURE0, 1, 1, 0);
}

// A float height map holding the texels exactly: straight red, green,
// blue and alpha at each texel centre, filtered as a frame's height map.
inline std::shared_ptr<RenderTarget> make_height_map(GlEngine& engine, int width, int height,
                                                     const TexelFunction& texel) {
  std::vector<float> texels(4 * static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto rgba = texel((x + 0.5) / width, (y + 0.5) / height);
      std::memcpy(&texels[4 * (static_cast<std::size_t>(y) * width + x)], rgba.data(), sizeof rgba);
    }
  }
  std::shared_ptr<RenderTarget> target =
      engine.acquire_render_target(width, height, 1, 2, false, 1, 1);
  glBindTexture(GL_TEXTURE_2D, target->get_textures().at(0)->get_gl_name());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return target;
}

// Takes every pass's report.
class PassLog : public ITessellationObserver {
 public:
  void pass_started(TessellationPass) override {}
  void pass_finished(const TessellationPassResult& result) override { passes.push_back(result); }

  std::size_t count(TessellationPass pass) const {
    return static_cast<std::size_t>(std::count_if(
        passes.begin(), passes.end(), [pass](const auto& p) { return p.pass == pass; }));
  }
  const TessellationPassResult* last(TessellationPass pass) const {
    for (auto p = passes.rbegin(); p != passes.rend(); ++p)
      if (p->pass == pass) return &*p;
    return nullptr;
  }
  // Triangles generated but not kept. A side-wall pass that overflowed is
  // run again into a larger buffer, so only the last one counts.
  GLuint dropped() const {
    GLuint total = 0;
    for (std::size_t i = 0; i < passes.size(); ++i) {
      const bool retried = passes[i].pass == TessellationPass::kSideWalls &&
                           i + 1 < passes.size() &&
                           passes[i + 1].pass == TessellationPass::kSideWalls;
      if (!retried) total += passes[i].generated - passes[i].written;
    }
    return total;
  }

  std::vector<TessellationPassResult> passes;
};

// One GlEngine, one set of tessellation programs and one evaluator per
// net size for the whole binary, made at their first use: building them,
// and llvmpipe compiling each program's variant at its first draw, takes
// seconds that every suite would otherwise pay again. The engine's context
// is current during each test.
class TessellationTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    engine().make_current();
  }
  void TearDown() override {
    glUseProgram(0);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    engine().restore_current();
    GlTest::TearDown();
  }

  static GlEngine& engine() { return rig().engine; }
  static std::shared_ptr<TessellationPrograms> programs() { return rig().programs; }

  // The evaluator of the knots' net size and sample count.
  static std::shared_ptr<ComputeNURBSMeshGPU> evaluator_for(OndrafelMeshKnots& knots) {
    const auto key = std::make_tuple(knots.get_samples(), knots.get_ns(), knots.get_nt());
    std::shared_ptr<ComputeNURBSMeshGPU>& evaluator = rig().evaluators[key];
    if (!evaluator) evaluator = make_nurbs_evaluator(engine(), knots);
    return evaluator;
  }

  // The grid's surface on a layer of width × height pixels.
  static EvaluatedSurface evaluate(const ControlPointGrid& grid, int n, int width, int height) {
    EvaluatedSurface surface;
    surface.knots = std::make_shared<OndrafelMeshKnots>(grid, n);
    surface.knots->scale_to_layer(static_cast<unsigned>(width), static_cast<unsigned>(height));
    surface.nurbs = evaluator_for(*surface.knots);
    surface.textures =
        surface.nurbs->compute(engine(), *upload_control_net(engine(), *surface.knots));
    return surface;
  }

 private:
  struct Rig {
    GlEngine engine;
    std::shared_ptr<TessellationPrograms> programs;
    std::map<std::tuple<int, int, int>, std::shared_ptr<ComputeNURBSMeshGPU>> evaluators;
  };

  // Releases the rig after the last test, its GL objects with its context.
  class Release : public ::testing::Environment {
   public:
    void TearDown() override {
      if (rig_ == nullptr) return;
      rig_->engine.make_current();
      rig_->evaluators.clear();
      rig_->programs.reset();
      rig_->engine.restore_current();
      rig_.reset();
    }
  };

  // Leaves the test context current.
  static Rig& rig() {
    if (rig_ == nullptr) {
      gl_test_context().make_current();
      auto rig = std::make_unique<Rig>();
      rig->engine.make_current();
      NeverAbort abort;
      rig->programs = std::make_shared<TessellationPrograms>(abort);
      rig->engine.restore_current();
      rig_ = std::move(rig);
    }
    return *rig_;
  }

  static inline std::unique_ptr<Rig> rig_;
  static inline ::testing::Environment* const release_ =
      ::testing::AddGlobalTestEnvironment(new Release);
};

}  // namespace tolvek::test
