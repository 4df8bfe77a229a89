// A pass that fails half way leaves GL as its header promises, so that the
// next good frame draws the very pixels it drew before the failure: a peel
// aborted after it switched blending to MAX, and shadow passes failing
// inside their draw more often than the attribute stack is deep.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame_road_rig.h"
#include "scene/renderer_chain.h"
#include "scene/shadow_caster_collection.h"
#include "scene/shadow_sources.h"
#include "scene/texture_units.h"

namespace tolvek {
namespace {

using test::HostLayer;
using test::Image;
using test::Rgba;
using test::RoadFrame;

constexpr int kWidth = 48;
constexpr int kHeight = 36;

// Lets the frame run until its shadow maps are drawn, then fails at the
// next poll: the first one inside the renderer chain.
class FailInsideTheChain : public IAbort, public IFrameStageObserver {
 public:
  void stage_done(const char* stage) override {
    armed_ = armed_ || std::string(stage) == "shadow maps";
  }
  void poll() override {
    if (armed_) throw SimpleAbortException(1);
  }
  bool is_aborted() override { return false; }
  bool query_flag(int, int) override { return false; }
  void report_progress(int, int) override {}

 private:
  bool armed_ = false;
};

// Gives the shadow maps something to frame; fails when drawn while armed
// and draws nothing otherwise.
class FailingNode : public ISGNode {
 public:
  void add_child(std::shared_ptr<ISGNode>) override {}
  void render() override {
    if (armed) throw std::runtime_error("the node failed");
  }
  void accept(const SGNodeVisitor& visitor, int depth) override { visitor(*this, depth); }
  std::string get_name() const override { return "FailingNode"; }
  int count_children() const override { return 0; }
  void collect_points(std::vector<Point3d>& points) const override {
    points.push_back({-10, -10, 0});
    points.push_back({10, 10, 0});
  }

  bool armed = true;
};

void expect_same_pixels(const Image& actual, const Image& expected, const std::string& what) {
  ASSERT_EQ(actual.width(), expected.width());
  ASSERT_EQ(actual.height(), expected.height());
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      ASSERT_EQ(actual.at(x, y), expected.at(x, y)) << what << " at " << x << ", " << y;
}

class FailedPassTest : public test::FrameRoadTest {
 protected:
  static RoadFrame frame() {
    RoadFrame f;
    f.layer = std::make_shared<HostLayer>(0, kWidth, kHeight, test::gentle_gradient);
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    return f;
  }

  // Four jittered views of an edge that two of them cover: the average
  // gives the edge column half the alpha.
  static RoadFrame jittered_edge() {
    RoadFrame f = frame();
    f.layer = std::make_shared<HostLayer>(0, kWidth / 2, kHeight, test::gentle_gradient);
    f.position = {0.4, 0, 0};
    f.jitter_views = 4;
    return f;
  }

  static std::shared_ptr<test::TestLight> shadowing_spot() {
    auto light = test::lamp(kSpotLight, 24, 18, -60, 0.6f);
    light->outer_cone = 45;
    light->inner_cone = 40;
    light->shadow_density = 0.6f;
    return light;
  }
};

TEST_F(FailedPassTest, ViewsAfterAPeelThatFailedHalfWayAreStillAveraged) {
  const RoadFrame edge = jittered_edge();
  const Image before = render_road(edge).image;
  ASSERT_NEAR(before.at(36, 17)[3], 0.5, test::tolerance_of(0));

  for (const std::int32_t layers : {2, -1}) {
    const std::string name = layers < 0 ? "adaptive peeling" : "two peeled layers";
    RoadFrame peeled = frame();
    peeled.peel_layers = layers;
    FailInsideTheChain failing;
    peeled.abort = &failing;
    peeled.stages = &failing;
    EXPECT_THROW(render_road(peeled), SimpleAbortException) << name;

    // What the peeling's header promises on every path.
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << name;
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD) << name;
    GLint query = 0;
    glGetQueryiv(GL_SAMPLES_PASSED, GL_CURRENT_QUERY, &query);
    EXPECT_EQ(query, 0) << name;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0) << name;

    expect_same_pixels(render_road(edge).image, before, name);
  }
}

// More failures than the attribute stack has levels: a level left behind
// by each would make the next frame's first push overflow it.
TEST_F(FailedPassTest, AShadowPassThatFailedHalfWayLeavesTheStateItPromises) {
  RoadFrame lit = frame();
  lit.lights = test::lights_of({test::ambient_light(0.3f), shadowing_spot()});
  const Image before = render_road(lit).image;

  GLint stack_limit = 0;
  glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &stack_limit);
  GLint viewport_before[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport_before);
  SceneGraph failing_scene;
  failing_scene.add_pass(RenderPass(TextureSet(), std::make_shared<FailingNode>()));
  const auto lights = test::lights_of({shadowing_spot()});
  const NoDeformation deformation;
  const auto draw_shadow_maps = [&] {
    const ShadowCasterParamsCollection sources(failing_scene, *lights);
    ASSERT_EQ(sources.count_sources(), 1);
    const ShadowCasterCollection shadows(failing_scene, *engine().get_depth_only_program(0),
                                         sources, deformation, engine().get_shadow_map_array());
  };
  for (GLint i = 0; i <= stack_limit; ++i) EXPECT_THROW(draw_shadow_maps(), std::runtime_error);

  GLint depth = -1;
  glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(viewport[i], viewport_before[i]) << i;
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint framebuffer = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
  EXPECT_EQ(framebuffer, 0);

  expect_same_pixels(render_road(lit).image, before, "the lit frame");
}

GLint bound_texture(int unit, GLenum binding) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  GLint name = -1;
  glGetIntegerv(binding, &name);
  glActiveTexture(GL_TEXTURE0);
  return name;
}

// Each base renderer with a scene whose draw fails: no program, height
// map, shadow maps or blender textures stay bound for the next frame.
TEST_F(FailedPassTest, ARendererWhoseDrawFailsLeavesNoProgramOrSamplerBound) {
  const struct {
    const char* name;
    bool depth_mode;
    std::optional<std::int32_t> peel_layers;
  } cases[] = {{"lit", false, std::nullopt}, {"depth", true, std::nullopt}, {"peeled", false, 2}};
  const auto node = std::make_shared<FailingNode>();
  SceneGraph scene;
  scene.add_pass(RenderPass(TextureSet(), node));
  RoadFrame f = frame();
  f.lights = test::lights_of({test::ambient_light(0.3f), shadowing_spot()});
  NoDeformation deformation;
  const ShadowCasterParamsCollection sources(scene, *f.lights);
  node->armed = false;
  ShadowCasterCollection shadows(scene, *engine().get_depth_only_program(0), sources, deformation,
                                 engine().get_shadow_map_array());
  node->armed = true;
  NeverAbort abort;
  for (const auto& c : cases) {
    RendererSpec description;
    description.engine = &engine();
    description.peel_layers = c.peel_layers;
    description.depth_mode = c.depth_mode;
    const std::shared_ptr<RendererAllocationProxy> chain = acquire_renderer(description);
    const std::shared_ptr<RenderTarget> target =
        engine().acquire_render_target(kWidth, kHeight, 1, 0, false, 0, 1);
    EXPECT_THROW(chain->render(scene, abort, f.camera, *f.lights, shadows, 0,
                               MaterialShadingSettings(0.0f, false), deformation, {0, 0},
                               DisplacementSettings(), *target),
                 std::runtime_error)
        << c.name;

    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0) << c.name;
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0) << c.name;
    for (const int unit : {kHeightMapUnit, kVertexHeightMapUnit})
      EXPECT_EQ(bound_texture(unit, GL_TEXTURE_BINDING_2D), 0) << c.name << " unit " << unit;
    EXPECT_EQ(bound_texture(kShadowMapUnit, GL_TEXTURE_BINDING_2D_ARRAY), 0) << c.name;
    for (const int unit : {0, 1, kPeelDepthUnit, kPeelFrontUnit})
      EXPECT_EQ(bound_texture(unit, GL_TEXTURE_BINDING_RECTANGLE), 0) << c.name << " unit " << unit;
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.name;
  }
}

}  // namespace
}  // namespace tolvek
