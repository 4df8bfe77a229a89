// The lit scene drawn for real and read back at every bit depth, checked at
// marker pixels against the lighting formulas worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lit_scene_rig.h"
#include "scene/jitter_tables.h"
#include "scene/modeling_transformation_node.h"
#include "scene/quad_node.h"
#include "scene/shadow_geometry.h"

namespace tolvek {
namespace {

using test::expect_near;
using test::HostLayer;
using test::Image;
using test::LitFrame;
using test::Pixel;
using test::Rgba;
using test::TestLights;

constexpr int kWidth = 48;
constexpr int kHeight = 36;
constexpr double kRadians = M_PI / 180.0;

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// The lighting of a fragment of the flat layer at world point p, facing the
// camera (normal −z), with no highlight (the materials here have no
// specular colour): each light's share, before its visibility.
struct LightShare {
  double ambient = 0.0;
  double diffuse = 0.0;
  double spot = 1.0;
};

LightShare share_of(const ILight& light, const test::TestMaterial& material, const Point3d& p) {
  LightShare share;
  if (light.get_type() == kAmbientLight) {
    share.ambient = light.get_ambient_color()[0] * material.ambient[0];
    return share;
  }
  const LightVector& position = light.get_position();
  Point3d l = {position[0] - p.x, position[1] - p.y, position[2] - p.z};
  const double length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  l = {l.x / length, l.y / length, l.z / length};
  // Towards the light: the z axis of its inverse view.
  const Matrix4d inverse_view = light.get_inverse_view_matrix();
  const Point3d towards = {inverse_view.m[8], inverse_view.m[9], inverse_view.m[10]};
  if (light.get_type() == kSpotLight) {
    share.spot = smoothstep(std::cos(light.get_outer_cone_angle() * kRadians),
                            std::cos(light.get_inner_cone_angle() * kRadians),
                            l.x * towards.x + l.y * towards.y + l.z * towards.z);
  } else if (light.get_type() == kDirectionalLight) {
    l = towards;
  }
  const double n_dot_l = std::max(-l.z, 0.0);
  share.diffuse = share.spot * light.get_diffuse_color()[0] * material.diffuse[0] * n_dot_l;
  return share;
}

// Premultiplied output of a decal texel lit by the frame's lights, each
// light's diffuse term scaled by its visibility.
Rgba lit(const LitFrame& f, const Rgba& decal, const Point3d& p,
         const std::vector<double>& visibility = {}) {
  double ambient = 0.0;
  double diffuse = 0.0;
  for (std::size_t i = 0; i < f.lights->lights.size(); ++i) {
    const LightShare share = share_of(*f.lights->lights[i], f.material, p);
    ambient += share.ambient;
    diffuse += std::min(share.diffuse, 1.0) * (i < visibility.size() ? visibility[i] : 1.0);
  }
  const double alpha = f.material.ambient[3] * decal[3];
  Rgba out{};
  for (int c = 0; c < 3; ++c)
    out[c] = static_cast<float>(
        alpha * std::clamp(ambient * decal[c] + std::min(diffuse * decal[c], 1.0), 0.0, 1.0));
  out[3] = static_cast<float>(alpha);
  return out;
}

// The composition pixel's centre on the layer's plane z = 0.
Point3d world_of(const Pixel& pixel) { return {pixel.first + 0.5, pixel.second + 0.5, 0.0}; }

class LitSceneTest : public test::LitSceneTest {
 protected:
  LitFrame frame(int bit_depth) {
    LitFrame f;
    f.bit_depth = bit_depth;
    f.layer = std::make_shared<HostLayer>(f.bit_depth, kWidth, kHeight, test::own_colours);
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    return f;
  }
};

class BitDepthTest : public LitSceneTest, public ::testing::WithParamInterface<int> {};

std::string depth_name(const ::testing::TestParamInfo<int>& info) {
  return test::bit_depth_name(info.param);
}

TEST_P(BitDepthTest, FullAmbientLightOnWhiteReproducesTheLayer) {
  const LitFrame f = frame(GetParam());
  const Image image = render(f);
  for (const Pixel& p : {Pixel{3, 5}, {40, 2}, {11, 32}, {27, 12}, {0, 0}, {47, 35}})
    expect_near(GetParam(), image.at(p.first, p.second), f.layer->texel(p.first, p.second), p);
}

TEST_P(BitDepthTest, TranslucentTexelsComeOutPremultiplied) {
  LitFrame f = frame(GetParam());
  f.layer = std::make_shared<HostLayer>(GetParam(), kWidth, kHeight, [](int x, int y) {
    Rgba c = test::own_colours(x, y);
    c[3] = static_cast<float>((x + 2 * y) % 5) / 4.0f;
    return c;
  });
  f.material.ambient[3] = 0.5f;
  const Image image = render(f);
  for (const Pixel& p : {Pixel{3, 5}, {40, 2}, {11, 32}, {27, 13}}) {
    Rgba expected = f.layer->texel(p.first, p.second);
    expected[3] *= 0.5f;
    for (int c = 0; c < 3; ++c) expected[c] *= expected[3];
    expect_near(GetParam(), image.at(p.first, p.second), expected, p);
  }
}

INSTANTIATE_TEST_SUITE_P(BitDepths, BitDepthTest, ::testing::Values(0, 1, 2), depth_name);

// A light set with the pixels its formula is checked at.
struct LightingCase {
  std::string name;
  std::function<std::vector<std::shared_ptr<test::TestLight>>()> lights;
  std::vector<Pixel> markers;
  // What each marker is there to show, checked against the formula so that
  // a wrong set-up cannot pass for a right picture.
  std::function<void(const ILight&, const Point3d&)> precondition;
};

std::vector<std::shared_ptr<test::TestLight>> with_ambient(std::shared_ptr<test::TestLight> light) {
  return {test::ambient_light(0.2f), std::move(light)};
}

std::shared_ptr<test::TestLight> spot(double x, double y, double z, double outer, double inner) {
  auto light = test::lamp(kSpotLight, x, y, z, 0.6f);
  light->outer_cone = outer;
  light->inner_cone = inner;
  return light;
}

const std::vector<LightingCase>& lighting_cases() {
  static const std::vector<LightingCase> cases = {
      {"parallel_along_the_normal",
       [] { return with_ambient(test::lamp(kDirectionalLight, 5, 7, -500, 0.6f)); },
       {{3, 5}, {40, 2}, {11, 32}},
       nullptr},
      // Cone edge at 20° to 30° from the axis: 14.6 to 23.1 pixels from
      // the point under the light, 40 pixels above the layer.
      {"spot_at_its_cone_edge",
       [] { return with_ambient(spot(24, 18, -40, 30, 20)); },
       {{42, 18}, {20, 0}, {7, 24}, {30, 35}},
       [](const ILight& light, const Point3d& p) {
         const double spot = share_of(light, test::TestMaterial{}, p).spot;
         EXPECT_GT(spot, 0.05);
         EXPECT_LT(spot, 0.95);
       }},
      {"spot_outside_its_cone",
       [] { return with_ambient(spot(24, 18, -40, 30, 20)); },
       {{1, 1}, {47, 35}, {46, 2}},
       [](const ILight& light, const Point3d& p) {
         EXPECT_EQ(share_of(light, test::TestMaterial{}, p).spot, 0.0);
       }},
      // No fall-off with distance: only the angle to the light counts.
      {"point_light_by_angle_alone",
       [] { return with_ambient(test::lamp(kPointLight, 10, 10, -30, 0.9f)); },
       {{10, 10}, {40, 30}, {3, 33}, {45, 4}},
       nullptr},
  };
  return cases;
}

struct LightingParam {
  int bit_depth;
  std::size_t light_case;
};

void PrintTo(const LightingParam& p, std::ostream* out) {
  *out << lighting_cases()[p.light_case].name << " at " << test::bit_depth_name(p.bit_depth);
}

class LightingTest : public LitSceneTest, public ::testing::WithParamInterface<LightingParam> {};

TEST_P(LightingTest, MarkersFollowTheLightingFormula) {
  const LightingCase& c = lighting_cases()[GetParam().light_case];
  LitFrame f = frame(GetParam().bit_depth);
  f.lights = test::lights_of(c.lights());
  f.material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  const Image image = render(f);
  for (const Pixel& p : c.markers) {
    if (c.precondition) c.precondition(*f.lights->lights.back(), world_of(p));
    expect_near(f.bit_depth, image.at(p.first, p.second),
                lit(f, f.layer->texel(p.first, p.second), world_of(p)), p);
  }
}

std::vector<LightingParam> lighting_params() {
  std::vector<LightingParam> params;
  for (int depth : {0, 1, 2})
    for (std::size_t i = 0; i < lighting_cases().size(); ++i) params.push_back({depth, i});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Lights, LightingTest, ::testing::ValuesIn(lighting_params()),
                         [](const auto& info) {
                           return lighting_cases()[info.param.light_case].name + "_" +
                                  test::bit_depth_name(info.param.bit_depth);
                         });

// A light that shadows the layer behind a square occluder, the square's
// centre and half side in world pixels, with markers on both sides of the
// shadow's edge.
struct ShadowCase {
  std::string name;
  std::function<std::shared_ptr<test::TestLight>()> light;
  Point3d occluder_centre;
  double occluder_half_side;
  std::vector<Pixel> shadowed;
  std::vector<Pixel> lit;
};

void PrintTo(const ShadowCase& c, std::ostream* out) { *out << c.name; }

// A parallel light standing at `position` and aiming at `target`, as the
// host aims one at its point of interest.
std::shared_ptr<test::TestLight> parallel_aimed(const Point3d& position, const Point3d& target) {
  auto light = test::lamp(kDirectionalLight, position.x, position.y, position.z, 0.6f);
  light->view = make_look_at(position, target, {0, 1, 0});
  light->view.get_inverse(light->inverse_view);
  return light;
}

// Where the ray from world point p (on the layer, z = 0) towards the light
// crosses the occluder's plane, as distances from the occluder's centre:
// the point is in shadow when both lie within the half side. A spot light
// is a point the ray heads for, a parallel light a direction.
Point3d occluder_crossing(const ILight& light, const ShadowCase& c, const Point3d& p) {
  Point3d ray;
  if (light.get_type() == kDirectionalLight) {
    const Matrix4d inverse_view = light.get_inverse_view_matrix();
    ray = {inverse_view.m[8], inverse_view.m[9], inverse_view.m[10]};
  } else {
    const LightVector& position = light.get_position();
    ray = {position[0] - p.x, position[1] - p.y, position[2] - p.z};
  }
  const double s = (c.occluder_centre.z - p.z) / ray.z;
  return {p.x + s * ray.x - c.occluder_centre.x, p.y + s * ray.y - c.occluder_centre.y, 0.0};
}

// How far inside (positive) or outside (negative) the shadow's edge the
// crossing lies, in pixels on the occluder's plane.
double depth_into_shadow(const ILight& light, const ShadowCase& c, const Point3d& p) {
  const Point3d q = occluder_crossing(light, c, p);
  return c.occluder_half_side - std::max(std::abs(q.x), std::abs(q.y));
}

const std::vector<ShadowCase>& shadow_cases() {
  static const std::vector<ShadowCase> cases = {
      // A square of side 8 half way between a spot light and the layer
      // casts a shadow of side 16 over x 28..44 and y 10..26, offset twice
      // as far from the light's axis.
      {"spot_half_way",
       [] {
         auto light = spot(24, 18, -60, 45, 40);
         light->shadow_density = 0.6f;
         return light;
       },
       {30, 18, -30},
       4.0,
       {{40, 14}, {33, 23}, {30, 12}},
       {{20, 18}, {36, 30}, {8, 5}, {46, 7}}},
      // Light from the camera's side, 2 pixels to the left and 1 down (y
      // runs down) for every 4 towards the camera: the square 30 pixels in
      // front of the layer over x 16..24, y 14..22 casts its shadow 15 to
      // the right and 7.5 up, over x 31..39, y 6.5..14.5, and the layer
      // right behind the square stays lit.
      {"parallel_from_the_side",
       [] {
         auto light = parallel_aimed({-176, 118, -400}, {24, 18, 0});
         light->shadow_density = 0.6f;
         return light;
       },
       {20, 18, -30},
       4.0,
       {{35, 10}, {32, 8}, {37, 12}, {33, 12}},
       {{20, 18}, {22, 15}, {35, 17}, {29, 10}, {41, 10}, {35, 4}, {8, 30}}},
  };
  return cases;
}

class ShadowTest : public LitSceneTest,
                   public ::testing::WithParamInterface<std::tuple<int, ShadowCase>> {};

// The occluder is drawn into the shadow maps only: what shows is its shadow
// on the layer, where the rays from the layer towards the light meet it.
TEST_P(ShadowTest, ASecondSurfaceShadowsTheLayerOnlyInsideItsProjection) {
  const auto& [bit_depth, c] = GetParam();
  LitFrame f = frame(bit_depth);
  const std::shared_ptr<test::TestLight> light = c.light();
  f.lights = test::lights_of({test::ambient_light(0.2f), light});
  f.material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  Matrix4d placement;
  placement.set_identity();
  placement.translate(c.occluder_centre.x, c.occluder_centre.y, c.occluder_centre.z);
  placement.scale(c.occluder_half_side, c.occluder_half_side, c.occluder_half_side);
  auto occluder = std::make_shared<ModelingTransformationNode>(placement);
  occluder->add_child(std::make_shared<QuadNode>());
  f.occluder = occluder;
  const Image image = render(f);
  // Each marker at least a pixel from the shadow's edge, clear of the
  // filtered rim.
  const double visibility = 1.0 - light->shadow_density;
  for (const Pixel& p : c.shadowed) {
    EXPECT_GT(depth_into_shadow(*light, c, world_of(p)), 1.0) << test::at(p);
    expect_near(bit_depth, image.at(p.first, p.second),
                lit(f, f.layer->texel(p.first, p.second), world_of(p), {1.0, visibility}), p);
  }
  for (const Pixel& p : c.lit) {
    EXPECT_LT(depth_into_shadow(*light, c, world_of(p)), -1.0) << test::at(p);
    expect_near(bit_depth, image.at(p.first, p.second),
                lit(f, f.layer->texel(p.first, p.second), world_of(p)), p);
  }
}

INSTANTIATE_TEST_SUITE_P(Occluders, ShadowTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::ValuesIn(shadow_cases())),
                         [](const auto& info) {
                           return std::get<1>(info.param).name + "_" +
                                  test::bit_depth_name(std::get<0>(info.param));
                         });

// Four instances spread from the centre in steps of one layer width: copies
// −2 and −1 left of the master, copy 1 right of it, each fainter by the
// opacity step per instance number; below alpha 0.005 a copy is not drawn.
struct CopiesCase {
  std::string name;
  double opacity_step;
};

void PrintTo(const CopiesCase& c, std::ostream* out) { *out << c.name; }

class GeneratorCopiesTest : public LitSceneTest,
                            public ::testing::WithParamInterface<std::tuple<int, CopiesCase>> {};

TEST_P(GeneratorCopiesTest, CopiesLandOneOffsetApartWithTheirOpacity) {
  const auto& [bit_depth, copies] = GetParam();
  LitFrame f;
  f.bit_depth = bit_depth;
  f.comp = {80, 16};
  f.layer = std::make_shared<HostLayer>(bit_depth, 16, 16, test::own_colours);
  f.camera = test::make_camera(80, 16);
  f.lights = test::lights_of({test::ambient_light(1.0f)});
  f.instancing->count = 4;
  f.instancing->mode = 2;
  f.instancing->offset.base = {16, 0, 0};
  f.instancing->opacity_step = copies.opacity_step;
  const Image image = render(f);
  for (int j : {-2, -1, 0, 1}) {
    double alpha = std::clamp(1.0 + copies.opacity_step * std::abs(j), 0.0, 1.0);
    if (alpha < 0.005) alpha = 0.0;
    for (const Pixel& texel : {Pixel{5, 7}, {12, 2}}) {
      const Pixel p = {32 + 16 * j + texel.first, texel.second};
      Rgba expected = f.layer->texel(texel.first, texel.second);
      for (float& c : expected) c = static_cast<float>(c * alpha);
      expect_near(bit_depth, image.at(p.first, p.second), expected, p);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GeneratorCopiesTest,
    ::testing::Combine(::testing::Values(0, 1, 2),
                       ::testing::Values(CopiesCase{"quarter_steps", -0.25},
                                         CopiesCase{"half_steps_hide_the_second", -0.5})),
    [](const auto& info) {
      return std::get<1>(info.param).name + "_" + test::bit_depth_name(std::get<0>(info.param));
    });

// A layer of four flat quadrants, so that scaled pictures have exact
// expectations away from the quadrant borders.
Rgba quadrant(int x, int y) {
  const bool right = x >= kWidth / 2;
  const bool top = y >= kHeight / 2;
  return {right ? 0.8f : 0.2f, top ? 0.6f : 0.1f, right == top ? 1.0f : 0.0f, 1.0f};
}

struct CameraCase {
  std::string name;
  bool orthographic;
  // Layer depth behind the composition plane, in camera zooms.
  double depth_in_zooms;
  // How large the layer appears.
  double scale;
};

void PrintTo(const CameraCase& c, std::ostream* out) { *out << c.name; }

class CameraTest : public LitSceneTest,
                   public ::testing::WithParamInterface<std::tuple<int, CameraCase>> {};

TEST_P(CameraTest, LayerAppearsAtItsScaleAroundTheCompositionCentre) {
  const auto& [bit_depth, camera] = GetParam();
  LitFrame f = frame(bit_depth);
  f.layer = std::make_shared<HostLayer>(bit_depth, kWidth, kHeight, quadrant);
  f.camera = test::make_camera(kWidth, kHeight, camera.orthographic);
  const double zoom = kWidth * 0.5 / 0.36;
  f.position = {0, 0, camera.depth_in_zooms * zoom};
  const Image image = render(f);
  for (const Pixel& p : {Pixel{15, 11}, {32, 12}, {14, 25}, {33, 24}, {3, 31}, {44, 4}}) {
    const double u = kWidth / 2.0 + (p.first + 0.5 - kWidth / 2.0) / camera.scale;
    const double v = kHeight / 2.0 + (p.second + 0.5 - kHeight / 2.0) / camera.scale;
    expect_near(bit_depth, image.at(p.first, p.second),
                f.layer->texel(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v))),
                p);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraTest,
    ::testing::Combine(::testing::Values(0, 1, 2),
                       ::testing::Values(CameraCase{"one_node_default_zoom", false, 0.0, 1.0},
                                         CameraCase{"one_node_twice_as_far", false, 1.0, 0.5},
                                         CameraCase{"orthographic_far_back", true, 1.0, 1.0})),
    [](const auto& info) {
      return std::get<1>(info.param).name + "_" + test::bit_depth_name(std::get<0>(info.param));
    });

// A jitter of (dx, dy) pixels moves the picture by that much, so each pixel
// reads the layer (dx, dy) back from its centre, between texels.
TEST_P(BitDepthTest, JitterMovesTheImageByItsFractionOfAPixel) {
  const JitterTable table = jitter_table_for(4);
  for (std::size_t i : {std::size_t{0}, std::size_t{3}}) {
    const JitterOffset jitter = table.offsets[i];
    LitFrame f = frame(GetParam());
    f.bilinear = true;
    f.camera->add_pixel_jitter(jitter.x, jitter.y);
    const Image image = render(f);
    for (const Pixel& p : {Pixel{3, 5}, {40, 2}, {11, 32}, {27, 12}}) {
      expect_near(GetParam(), image.at(p.first, p.second),
                  f.layer->filtered(p.first + 0.5 - jitter.x, p.second + 0.5 - jitter.y), p);
    }
  }
}

}  // namespace
}  // namespace tolvek
