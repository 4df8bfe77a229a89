// The deformation group's values, read as Tolvek Kalivrant reads them each
// frame, bend points given in composition pixels on the GPU as the box's
// formulas say: the box sits where its sliders put it from the composition's
// centre, the kind follows the popup and the amplitude is the percent over
// 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effect_params.h"
#include "engine/deformation_glsl.h"
#include "engine/deformation_uniforms.h"
#include "engine/glsl_program.h"
#include "engine/win/transform_feedback.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "support/feedback_capture.h"
#include "support/gl_test_fixture.h"

namespace {

using P = EffectParamIndex;
using Vec3 = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;
constexpr tolvek::TSize2D<std::int32_t> kComp{200, 100};
// The box's sliders: from the composition's centre (100, 50, 0).
constexpr Vec3 kPosition = {10, -20, 5};
constexpr Vec3 kSize = {400, 200, 100};
constexpr Vec3 kCentre = {110, 30, 5};

// A world point at box coordinates q (each -0.5 to 0.5 inside the box).
Vec3 world_of(const Vec3& q) {
  return {kCentre[0] + q[0] * kSize[0], kCentre[1] + q[1] * kSize[1], kCentre[2] + q[2] * kSize[2]};
}

// The box deformation written out on the CPU: kind 0 twists about the box's
// x axis by up to amplitude turns, 1 bends and 2 bulges along z, driven by x
// clamped to the box.
Vec3 reference(int kind, double amplitude, const Vec3& q) {
  Vec3 d = q;
  if (kind == 0) {
    const double angle = std::clamp(q[0] + 0.5, 0.0, 1.0) * amplitude * 2.0 * kPi;
    d[1] = q[1] * std::cos(angle) - q[2] * std::sin(angle);
    d[2] = q[1] * std::sin(angle) + q[2] * std::cos(angle);
  } else {
    const double xs = std::clamp(q[0], -0.5, 0.5);
    if (kind == 1) {
      d[2] -= amplitude * (1.25 - 5.0 * xs * xs);
    } else {
      const double a = amplitude > 0.0 ? 100.0 : 3.6;
      d[2] *= amplitude * (0.25 * a - a * xs * xs) + 1.0;
    }
  }
  return world_of(d);
}

class KalivrantDeformation : public tolvek::test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    program_ = std::make_unique<tolvek::GLSLProgram>(
        "#version 120\n" + tolvek::get_deformation_glsl() + R"(
varying vec3 out_world;
void main()
{
    DeformationOutput d = Deform(gl_Vertex, gl_Normal, gl_MultiTexCoord1.xyz,
                                 gl_MultiTexCoord2.xyz, mat4(1.0));
    out_world = d.deformed_world_pos.xyz / d.deformed_world_pos.w;
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)",
        "void main() { gl_FragColor = vec4(1.0); }\n",
        std::make_shared<tolvek::TransformFeedback>(std::vector<std::string>{"out_world"}));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (int axis = 0; axis < 3; ++axis) {
      params_[P::kDeformationPositionX + axis].fs_d.value = kPosition[axis];
      params_[P::kDeformationSizeX + axis].fs_d.value = kSize[axis];
    }
  }
  void TearDown() override {
    program_.reset();
    GlTest::TearDown();
  }

  // The points deformed by the group's current values.
  std::vector<Vec3> deform(const std::vector<Vec3>& points) {
    const auto deformation = make_deformation_params(params_.get(), kComp);
    tolvek::set_deformation_uniforms(*deformation, *program_);
    program_->bind();
    std::vector<float> vertices;
    for (const Vec3& p : points)
      for (double value : p) vertices.push_back(static_cast<float>(value));
    const tolvek::test::Capture capture =
        tolvek::test::capture_feedback(GL_POINTS, points.size() * 3, [&] {
          glNormal3d(0, 0, -1);
          tolvek::test::draw_vertices(GL_POINTS, vertices);
        });
    program_->unbind();
    std::vector<Vec3> out(points.size());
    for (std::size_t i = 0; i < out.size(); ++i)
      for (int c = 0; c < 3; ++c) out[i][c] = capture.values[i * 3 + c];
    return out;
  }

  fxhost::HostServices host_;
  EffectParams params_{host_};
  std::unique_ptr<tolvek::GLSLProgram> program_;
};

// Box coordinates: before the near end, at it, inside, at and past the far
// end, off the box's centre in y and z.
const std::vector<Vec3> kBoxPoints = {{-0.8, 0.2, 0.1}, {-0.5, 0.2, 0.1},  {-0.25, -0.3, 0.4},
                                      {0.0, 0.2, -0.1}, {0.3, 0.45, -0.2}, {0.5, 0.2, 0.1},
                                      {0.9, -0.4, 0.3}};

TEST_F(KalivrantDeformation, EachKindMovesCompositionPixelsAsItsFormulaSays) {
  const struct {
    const char* name;
    A_long popup;
    double percent;
  } cases[] = {
      {"twist a quarter turn", 1, 25},
      {"twist back half a turn", 1, -50},
      {"bend", 2, 30},
      {"bend the other way", 2, -80},
      {"bulge out", 3, 50},
      {"bulge in", 3, -50},
      {"twist of nothing", 1, 0},
      {"bulge of nothing", 3, 0},
      {"twist at the typed maximum", 1, 400},
  };
  std::vector<Vec3> world;
  for (const Vec3& q : kBoxPoints) world.push_back(world_of(q));
  for (const auto& c : cases) {
    params_[P::kDeformationType].pd.value = c.popup;
    params_[P::kDeformationAmplitude].fs_d.value = c.percent;
    const std::vector<Vec3> out = deform(world);
    for (std::size_t i = 0; i < world.size(); ++i) {
      const Vec3 expected = reference(c.popup - 1, c.percent / 100.0, kBoxPoints[i]);
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(out[i][axis], expected[axis], 0.02)
            << c.name << ", box x " << kBoxPoints[i][0] << ", axis " << axis;
    }
  }
}

TEST_F(KalivrantDeformation, AQuarterTwistTurnsTheFarEndAndLeavesWhatLiesBeforeTheBox) {
  params_[P::kDeformationAmplitude].fs_d.value = 25;
  // Hiding the box changes nothing of what it does.
  params_[P::kShowDeformationBox].bd.value = 0;
  const Vec3 before = world_of({-0.7, 0.2, 0.1});
  const std::vector<Vec3> out = deform({world_of({0.5, 0.2, 0.1}), before});
  // (y, z) = (0.2, 0.1) of the box turns to (-0.1, 0.2): pixels (10, 25).
  EXPECT_NEAR(out[0][0], 310.0, 0.02);
  EXPECT_NEAR(out[0][1], 10.0, 0.02);
  EXPECT_NEAR(out[0][2], 25.0, 0.02);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(out[1][axis], before[axis], 0.02);
}

}  // namespace
