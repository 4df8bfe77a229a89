/*
 * Runs the engine's GLSL Deform function in a vertex shader, captures its results by transform
 * feedback, and compares world and eye positions and the turned normal, tangent and binormal with
 * a CPU reference written from the deformation's definition. Points are given in unit-box
 * coordinates and turned back into local vertices through BoxDeformation's center and size and the
 * modelview translation, so the shader's world output lines up with reference's box-to-world
 * mapping. The fixture builds the program for each test. run sets the uniforms, draws one point
 * per box point and splits each 15-float record into five vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/deformation_collection.h"
#include "engine/deformation_glsl.h"
#include "engine/deformation_uniforms.h"
#include "engine/glsl_program.h"
#include "engine/win/transform_feedback.h"
#include "support/feedback_capture.h"
#include "support/gl_test_fixture.h"

namespace tolvek {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Region centered at (1, 2, 3) with size (2, 4, 6). Only type and amplitude vary from case to
// case.
class BoxDeformation final : public IDeformationCollection {
 public:
  BoxDeformation(int type, float amplitude) : type_(type), amplitude_(amplitude) {}
  bool is_enabled() const override { return true; }
  Point3d get_region_center() const override { return {1.0, 2.0, 3.0}; }
  Point3d get_region_size() const override { return {2.0, 4.0, 6.0}; }
  float get_amplitude() const override { return amplitude_; }
  int get_deform_type() const override { return type_; }
  bool is_region_visible() const override { return false; }

 private:
  int type_;
  float amplitude_;
};

using Vec3 = std::array<double, 3>;

// What Deform hands back for one vertex.
struct Deformed {
  Vec3 world, eye, normal, tangent, binormal;
};

const Vec3 kModelTranslation = {0.25, -0.5, 0.0};
const Vec3 kViewTranslation = {0.0, 0.0, -10.0};
const Vec3 kNormal = {0.6, 0.8, 0.0}, kTangent = {1, 0, 0}, kBinormal = {0, 0, 1};

// The local vertex that lands on box point q.
Vec3 local_of_box_point(const Vec3& q) {
  // Inverse of the box mapping, less the model translation. For example, q = (0, 0.25, 0.1) gives
  // world (1, 3, 3.6) and so local (0.75, 3.5, 3.6).
  return {q[0] * 2.0 + 1.0 - kModelTranslation[0], q[1] * 4.0 + 2.0 - kModelTranslation[1],
          q[2] * 6.0 + 3.0 - kModelTranslation[2]};
}

// Row-major matrix times vector.
Vec3 rotate(const double r[3][3], const Vec3& v) {
  return {r[0][0] * v[0] + r[0][1] * v[1] + r[0][2] * v[2],
          r[1][0] * v[0] + r[1][1] * v[1] + r[1][2] * v[2],
          r[2][0] * v[0] + r[2][1] * v[1] + r[2][2] * v[2]};
}

// The deformation written out on the CPU from its definition, for the box of
// BoxDeformation.
Deformed reference(int type, double amplitude, const Vec3& q) {
  // d and r stay the box point and the identity unless a branch changes them.
  Vec3 d = q;
  double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // The twist angle grows with x + 0.5, clamped to [0, 1], in whole turns of amplitude. At x = 0.5
  // with amplitude 0.25 that is 90°, about the x axis.
  if (type == 0) {
    const double angle = std::min(std::max(q[0] + 0.5, 0.0), 1.0) * amplitude * 360.0 * kPi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double twist[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    std::copy(&twist[0][0], &twist[0][0] + 9, &r[0][0]);
    d = rotate(r, q);
  } else {
    // xs is clamped to the box's ±0.5 ends, so points beyond them, such as x = -0.8 or 0.9, get
    // end values.
    const double xs = std::min(std::max(q[0], -0.5), 0.5);
    if (type == 1) {
      // The shift is amplitude × 1.25 at the center and zero at xs = ±0.5, so the ends stay put.
      d[2] -= amplitude * (1.25 - 5.0 * xs * xs);
    } else {
      // At xs = 0 the factor is 0.5 × 25 + 1 = 13.5 for amplitude 0.5, or -0.5 × 0.9 + 1 = 0.55
      // for -0.5. At the ends it is 1.
      const double a = amplitude > 0.0 ? 100.0 : 3.6;
      d[2] *= amplitude * (0.25 * a - a * xs * xs) + 1.0;
    }
    // With amplitude 0 or xs = 0, atan2(1, 0) = π/2, so theta is 0 and the frame stays unturned.
    // This bend turns only the normal, tangent and binormal, not d.
    const double theta = std::atan2(1.0, -10.0 * amplitude * xs) - kPi / 2.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double bend[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    std::copy(&bend[0][0], &bend[0][0] + 9, &r[0][0]);
  }
  // The view has no rotation, so eye is world plus the view translation.
  const Vec3 world = {d[0] * 2.0 + 1.0, d[1] * 4.0 + 2.0, d[2] * 6.0 + 3.0};
  return {world,
          {world[0] + kViewTranslation[0], world[1] + kViewTranslation[1],
           world[2] + kViewTranslation[2]},
          rotate(r, kNormal),
          rotate(r, kTangent),
          rotate(r, kBinormal)};
}

class Deform : public test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // The shader divides by w, and it fixes gl_Position because only the captured varyings matter.
    // The feedback names list the five outputs in order, so each point yields 15 floats in that
    // order.
    program_ = std::make_unique<GLSLProgram>(
        "#version 120\n" + get_deformation_glsl() + R"(
uniform mat4 ViewTransform;
varying vec3 out_world;
varying vec3 out_eye;
varying vec3 out_normal;
varying vec3 out_tangent;
varying vec3 out_binormal;
void main()
{
    DeformationOutput d = Deform(gl_Vertex, gl_Normal, gl_MultiTexCoord1.xyz,
                                 gl_MultiTexCoord2.xyz, ViewTransform);
    out_world = d.deformed_world_pos.xyz / d.deformed_world_pos.w;
    out_eye = d.deformed_eye_pos.xyz / d.deformed_eye_pos.w;
    out_normal = d.deformed_world_normal;
    out_tangent = d.deformed_world_tangent;
    out_binormal = d.deformed_world_binormal;
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)",
        "void main() { gl_FragColor = vec4(1.0); }\n",
        std::make_shared<TransformFeedback>(std::vector<std::string>{
            "out_world", "out_eye", "out_normal", "out_tangent", "out_binormal"}));
    // local_of_box_point subtracts this translation, so the expected world positions hold only if
    // Deform's world position includes the modelview set here.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(kModelTranslation[0], kModelTranslation[1], kModelTranslation[2]);
    // Column-major, with the translation in elements 12 to 14.
    const double view[16] = {1,
                             0,
                             0,
                             0,
                             0,
                             1,
                             0,
                             0,
                             0,
                             0,
                             1,
                             0,
                             kViewTranslation[0],
                             kViewTranslation[1],
                             kViewTranslation[2],
                             1};
    program_->get_uniform("ViewTransform")->set_matrix4d(view);
  }
  // The program goes before the base teardown, and the modelview is reset for the next test.
  void TearDown() override {
    program_.reset();
    glLoadIdentity();
    GlTest::TearDown();
  }

  std::vector<Deformed> run(const IDeformationCollection& deformation,
                            const std::vector<Vec3>& box_points) {
    // glNormal and glMultiTexCoord below set current attributes that every point then shares.
    set_deformation_uniforms(deformation, *program_);
    program_->bind();
    std::vector<float> vertices;
    for (const Vec3& q : box_points) {
      for (double value : local_of_box_point(q)) vertices.push_back(static_cast<float>(value));
    }
    // Five three-component outputs per point: 15 floats each.
    const test::Capture capture = test::capture_feedback(GL_POINTS, box_points.size() * 15, [&] {
      glNormal3d(kNormal[0], kNormal[1], kNormal[2]);
      glMultiTexCoord3d(GL_TEXTURE1, kTangent[0], kTangent[1], kTangent[2]);
      glMultiTexCoord3d(GL_TEXTURE2, kBinormal[0], kBinormal[1], kBinormal[2]);
      test::draw_vertices(GL_POINTS, vertices);
    });
    std::vector<Deformed> out(box_points.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Record i starts at i × 15 and field f at f × 3 within it. Point 2's normal, for example,
      // starts at float 36.
      const float* v = &capture.values[i * 15];
      Vec3* fields[] = {&out[i].world, &out[i].eye, &out[i].normal, &out[i].tangent,
                        &out[i].binormal};
      for (int f = 0; f < 5; ++f) {
        for (int c = 0; c < 3; ++c) (*fields[f])[c] = v[f * 3 + c];
      }
    }
    return out;
  }

  std::unique_ptr<GLSLProgram> program_;
};

// A tolerance of 1e-4 covers float precision in the shader against the double reference.
void expect_near(const Vec3& actual, const Vec3& expected, const char* what) {
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(actual[c], expected[c], 1e-4) << what << " component " << c;
  }
}

void expect_deformed(const Deformed& actual, const Deformed& expected) {
  expect_near(actual.world, expected.world, "world");
  expect_near(actual.eye, expected.eye, "eye");
  expect_near(actual.normal, expected.normal, "normal");
  expect_near(actual.tangent, expected.tangent, "tangent");
  expect_near(actual.binormal, expected.binormal, "binormal");
}

// x = -0.8 and 0.9 lie beyond the box ends to exercise clamping. -0.5, 0 and 0.5 hit the ends and
// the center.
const std::vector<Vec3> kBoxPoints = {{-0.8, 0.25, 0.1}, {-0.5, 0.25, 0.1}, {-0.2, -0.3, 0.4},
                                      {0.0, 0.25, 0.1},  {0.3, 0.1, -0.2},  {0.5, 0.25, 0.1},
                                      {0.9, -0.4, 0.3}};

// The cases cover both amplitude signs, a zero bend and type 7.
TEST_F(Deform, FollowsEachKindOverTheBoxAndBeyond) {
  const struct {
    int type;
    float amplitude;
  } cases[] = {{0, 0.25f}, {0, -0.5f}, {1, 0.0f}, {1, 0.3f}, {2, 0.5f}, {2, -0.5f}, {7, 0.2f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " amplitude " << c.amplitude);
    const auto out = run(BoxDeformation(c.type, c.amplitude), kBoxPoints);
    for (std::size_t i = 0; i < kBoxPoints.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "box x " << kBoxPoints[i][0]);
      expect_deformed(out[i], reference(c.type, c.amplitude, kBoxPoints[i]));
    }
  }
}

// At x = 0.5 the quarter turn gives box (0.5, -0.1, 0.25), which is world (2, 1.6, 4.5). At x =
// 0.7 the angle stays clamped while x moves to 2.4. At x = -0.5 the angle is 0, and the normal
// (0.6, 0.8, 0) turns to (0.6, 0, 0.8).
TEST_F(Deform, TwistTurnsTheFarEndAQuarterAndLeavesTheNearEnd) {
  const auto out =
      run(BoxDeformation(0, 0.25f), {{0.5, 0.25, 0.1}, {0.7, 0.25, 0.1}, {-0.5, 0.25, 0.1}});
  // (y, z) = (0.25, 0.1) turns to (-0.1, 0.25) in the box.
  expect_near(out[0].world, {2.0, 1.6, 4.5}, "far end");
  expect_near(out[0].normal, {0.6, 0.0, 0.8}, "far end normal");
  expect_near(out[1].world, {2.4, 1.6, 4.5}, "beyond the far end");
  expect_near(out[2].world, {0.0, 3.0, 3.6}, "near end");
  expect_near(out[2].normal, kNormal, "near end normal");
}

// At the box center theta is 0, so only z changes.
TEST_F(Deform, BulgeScalesDepthByItsAmplitudeSign) {
  const auto grow = run(BoxDeformation(2, 0.5f), {{0.0, 0.25, 0.1}});
  expect_near(grow[0].world, {1.0, 3.0, 0.1 * 13.5 * 6.0 + 3.0}, "a = 100");
  const auto shrink = run(BoxDeformation(2, -0.5f), {{0.0, 0.25, 0.1}});
  expect_near(shrink[0].world, {1.0, 3.0, 0.1 * 0.55 * 6.0 + 3.0}, "a = 3.6");
}

// NoDeformation and a zero-amplitude type 1 are both checked against the identity reference: no
// shift and no turn.
TEST_F(Deform, NothingChangesWithoutDeformationOrWithFlatBend) {
  const std::vector<Vec3> points = {{0.3, 0.1, -0.2}, {-0.7, 0.5, 0.5}};
  for (const auto& out : {run(NoDeformation(), points), run(BoxDeformation(1, 0.0f), points)}) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      expect_deformed(out[i], reference(1, 0.0, points[i]));
    }
  }
}

}  // namespace
}  // namespace tolvek
