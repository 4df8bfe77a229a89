// Whole frames down the main render job's road, shaded as the lighting
// formulas worked out here say: a point light's highlight in the light's
// colour or, on metal, in the surface's; a sphere-mapped reflection mixed
// into the layer; and the Depth render mode's eye depth in place of colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "frame_road_rig.h"

namespace tolvek {
namespace {

using test::at;
using test::expect_near;
using test::HostLayer;
using test::Pixel;
using test::Rgba;
using test::RoadFrame;

constexpr int kWidth = 48;
constexpr int kHeight = 36;
// The default camera: one node at the composition's centre, a zoom away.
constexpr double kZoom = kWidth * 0.5 / 0.36;
const Point3d kEye = {kWidth / 2.0, kHeight / 2.0, -kZoom};

Point3d minus(const Point3d& a, const Point3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point3d& a, const Point3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3d normalized(const Point3d& a) {
  const double length = std::sqrt(dot(a, a));
  return {a.x / length, a.y / length, a.z / length};
}

// The composition pixel's centre on the layer's plane z = 0, where the
// default camera shows it.
Point3d world_of(const Pixel& pixel) { return {pixel.first + 0.5, pixel.second + 0.5, 0.0}; }

// One colour over the whole layer: no texture filter can change it.
constexpr Rgba kDecal = {0.7f, 0.5f, 0.3f, 1.0f};

class FrameShadingTest : public test::FrameRoadTest {
 protected:
  static RoadFrame frame(int bit_depth) {
    RoadFrame f;
    f.bit_depth = bit_depth;
    f.layer =
        std::make_shared<HostLayer>(bit_depth, kWidth, kHeight, [](int, int) { return kDecal; });
    f.camera = test::make_camera(kWidth, kHeight);
    f.lights = test::lights_of({test::ambient_light(1.0f)});
    return f;
  }
};

// Ambient light, then a point light's diffuse share and highlight, on the
// flat layer facing the camera (normal -z), in premultiplied output.
struct Highlight {
  Rgba color;
  // The highlight's share alone, before the clamp: what the markers are
  // there to show.
  double specular;
};

Highlight phong(const RoadFrame& f, const test::TestLight& lamp, double ambient, float metal,
                const Pixel& pixel) {
  const Point3d p = world_of(pixel);
  const Point3d n = {0.0, 0.0, -1.0};
  const LightVector& position = lamp.get_position();
  const Point3d l = normalized(minus({position[0], position[1], position[2]}, p));
  const Point3d e = normalized(minus(kEye, p));
  const double n_dot_l = std::max(dot(n, l), 0.0);
  // The light mirrored about the normal.
  const Point3d r = normalized(
      {2.0 * dot(n, l) * n.x - l.x, 2.0 * dot(n, l) * n.y - l.y, 2.0 * dot(n, l) * n.z - l.z});
  const double shine = std::pow(std::max(dot(r, e), 0.0), f.material.shininess);
  Highlight out{{}, 0.0};
  for (int c = 0; c < 3; ++c) {
    const double light = lamp.get_specular_color()[c];
    const double tint = light + (light * kDecal[c] - light) * metal;
    const double specular = std::clamp(f.material.specular[c] * tint * shine, 0.0, 1.0);
    const double diffuse = std::clamp(
        lamp.get_diffuse_color()[c] * f.material.diffuse[c] * kDecal[c] * n_dot_l, 0.0, 1.0);
    const double lit = ambient * f.material.ambient[c] * kDecal[c] + diffuse + specular;
    out.color[c] = static_cast<float>(std::clamp(lit, 0.0, 1.0));
    out.specular = std::max(out.specular, specular);
  }
  out.color[3] = 1.0f;
  return out;
}

struct MetalCase {
  std::string name;
  float metal;
};

struct HighlightParam {
  int bit_depth;
  MetalCase metal;
};

void PrintTo(const HighlightParam& p, std::ostream* out) {
  *out << p.metal.name << " at " << test::bit_depth_name(p.bit_depth);
}

class HighlightTest : public FrameShadingTest,
                      public ::testing::WithParamInterface<HighlightParam> {};

// A lamp 30 pixels before the layer, up and to the left of the camera: its
// mirror image is seen around pixel (14, 12).
TEST_P(HighlightTest, APointLightsHighlightFollowsThePhongTerm) {
  RoadFrame f = frame(GetParam().bit_depth);
  auto lamp = test::lamp(kPointLight, 10, 10, -30, 0.6f);
  f.lights = test::lights_of({test::ambient_light(0.1f), lamp});
  f.material.diffuse = {0.4f, 0.4f, 0.4f, 1.0f};
  f.material.specular = {0.9f, 0.9f, 0.9f, 1.0f};
  f.material.shininess = 8.0f;
  f.shading = MaterialShadingSettings(GetParam().metal.metal, false);
  const test::Image image = render_road(f).image;

  double brightest = 0.0;
  double darkest = 1.0;
  for (const Pixel& p : {Pixel{14, 12},
                         {16, 13},
                         {11, 10},
                         {18, 16},
                         {9, 15},
                         {22, 9},
                         {5, 28},
                         {40, 30},
                         {44, 4}}) {
    const Highlight expected = phong(f, *lamp, 0.1, GetParam().metal.metal, p);
    brightest = std::max(brightest, expected.specular);
    darkest = std::min(darkest, expected.specular);
    expect_near(f.bit_depth, image.at(p.first, p.second), expected.color, at(p));
  }
  // The markers span the highlight from its peak to where it has gone.
  EXPECT_GT(brightest, 0.3);
  EXPECT_LT(darkest, 0.01);
}

std::vector<HighlightParam> highlight_params() {
  std::vector<HighlightParam> params;
  for (int depth : {0, 2})
    for (const MetalCase& metal :
         {MetalCase{"plastic", 0.0f}, MetalCase{"metal", 1.0f}, MetalCase{"half_metal", 0.5f}})
      params.push_back({depth, metal});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Materials, HighlightTest, ::testing::ValuesIn(highlight_params()),
                         [](const auto& info) {
                           return info.param.metal.name + "_" +
                                  test::bit_depth_name(info.param.bit_depth);
                         });

// A sphere map of four flat quadrants, so that a reflection has an exact
// colour away from their borders.
constexpr int kEnvironmentSize = 64;

Rgba environment(int x, int y) {
  const bool right = x >= kEnvironmentSize / 2;
  const bool top = y >= kEnvironmentSize / 2;
  return {right ? 0.9f : 0.1f, top ? 0.8f : 0.2f, right == top ? 0.6f : 0.0f, 1.0f};
}

// Where the sphere map is read for a pixel of the flat layer: the eye ray
// mirrored about the normal -z, in texels of the map.
std::pair<double, double> sphere_map_texel(const Pixel& pixel) {
  const Point3d e = normalized(minus(kEye, world_of(pixel)));
  const Point3d r = {-e.x, -e.y, e.z};
  const double m = 2.0 * std::sqrt(r.x * r.x + r.y * r.y + (1.0 - r.z) * (1.0 - r.z));
  return {(r.x / m + 0.5) * kEnvironmentSize, (r.y / m + 0.5) * kEnvironmentSize};
}

struct ReflectionParam {
  int bit_depth;
  float reflectivity;
};

void PrintTo(const ReflectionParam& p, std::ostream* out) {
  *out << "reflectivity " << p.reflectivity << " at " << test::bit_depth_name(p.bit_depth);
}

class ReflectionTest : public FrameShadingTest,
                       public ::testing::WithParamInterface<ReflectionParam> {};

TEST_P(ReflectionTest, TheReflectionMixesIntoTheLayerByTheReflectivity) {
  RoadFrame f = frame(GetParam().bit_depth);
  HostLayer map(GetParam().bit_depth, kEnvironmentSize, kEnvironmentSize, environment);
  f.reflection = map.view();
  f.reflectivity = GetParam().reflectivity;
  const test::Image image = render_road(f).image;
  // Each corner of the frame sees its own quadrant of the map.
  for (const Pixel& p : {Pixel{4, 4}, {43, 4}, {4, 31}, {43, 31}, {8, 7}, {39, 28}}) {
    const auto [u, v] = sphere_map_texel(p);
    const double half = kEnvironmentSize / 2.0;
    ASSERT_GT(std::min(std::abs(u - half), std::abs(v - half)), 2.0) << at(p);
    const Rgba reflected = map.texel(static_cast<int>(u), static_cast<int>(v));
    Rgba expected = kDecal;
    for (int c = 0; c < 3; ++c) expected[c] += (reflected[c] - kDecal[c]) * GetParam().reflectivity;
    expect_near(f.bit_depth, image.at(p.first, p.second), expected, at(p));
  }
}

INSTANTIATE_TEST_SUITE_P(Mixes, ReflectionTest,
                         ::testing::Values(ReflectionParam{0, 0.0f}, ReflectionParam{0, 0.4f},
                                           ReflectionParam{0, 1.0f}, ReflectionParam{2, 0.4f},
                                           ReflectionParam{2, 1.0f}),
                         [](const auto& info) {
                           return "reflectivity_" +
                                  std::to_string(static_cast<int>(info.param.reflectivity * 10)) +
                                  "_tenths_" + test::bit_depth_name(info.param.bit_depth);
                         });

class DepthModeTest : public FrameShadingTest, public ::testing::WithParamInterface<int> {};

// The Depth render mode draws the eye depth over the focus distance (the
// zoom, for the default camera) halved, opaque grey, and leaves the rest
// transparent; lights play no part.
TEST_P(DepthModeTest, TheFrameShowsTheLayersEyeDepth) {
  const struct {
    const char* name;
    double z;
  } cases[] = {{"in the composition's plane", 0.0},
               {"half a zoom behind", kZoom / 2},
               {"a quarter zoom before", -kZoom / 4}};
  for (const auto& c : cases) {
    RoadFrame f = frame(GetParam());
    f.lights = test::lights_of({test::lamp(kPointLight, 10, 10, -30, 0.9f)});
    f.render_mode = 2;
    f.position = {0, 0, c.z};
    const test::Image image = render_road(f).image;
    const float depth = static_cast<float>(0.5 * (kZoom + c.z) / kZoom);
    for (const Pixel& p : {Pixel{24, 18}, {14, 12}, {33, 24}, {30, 11}})
      expect_near(f.bit_depth, image.at(p.first, p.second), {depth, depth, depth, 1.0f},
                  std::string(c.name) + ", " + at(p));
    // Two thirds of the layer's size, half a zoom behind: the corners stay
    // empty.
    if (c.z > 0)
      expect_near(f.bit_depth, image.at(2, 2), {0, 0, 0, 0}, std::string(c.name) + ", corner");
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, DepthModeTest, ::testing::Values(0, 2),
                         [](const auto& info) { return test::bit_depth_name(info.param); });

}  // namespace
}  // namespace tolvek
