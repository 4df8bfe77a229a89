// The renderers' lights made from hand-built snapshots of host lights.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/plugin_error.h"
#include "plugin/ae_light_adaptor.h"
#include "plugin/ae_light_array.h"
#include "plugin/ae_light_collection_adaptor.h"

namespace tolvek {
namespace {

// A host light snapshot of the given type, white at an intensity of 100, so colour outputs are 1
// until a test changes them.
std::shared_ptr<Light> make_light(std::int32_t host_type) {
  auto light = std::make_shared<Light>();
  light->type = host_type;
  light->color = {1.0, 1.0, 1.0, 1.0};
  light->intensity = 100.0;
  return light;
}

// Compares each component exactly; the expected values are chosen to come out exact.
void expect_vector(const LightVector& v, float x, float y, float z, float w) {
  EXPECT_EQ(v[0], x);
  EXPECT_EQ(v[1], y);
  EXPECT_EQ(v[2], z);
  EXPECT_EQ(v[3], w);
}

// Each host type maps to one renderer type, and an unknown value such as 9 becomes a point light.
TEST(AELightAdaptor, MapsTheHostsLightTypes) {
  const struct {
    const char* name;
    std::int32_t host_type;
    std::int32_t type;
  } cases[] = {
      {"parallel", AEGP_LightType_PARALLEL, kDirectionalLight},
      {"spot", AEGP_LightType_SPOT, kSpotLight},
      {"point", AEGP_LightType_POINT, kPointLight},
      {"ambient", AEGP_LightType_AMBIENT, kAmbientLight},
      {"unknown", 9, kPointLight},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AELightAdaptor(*make_light(c.host_type)).get_type(), c.type) << c.name;
}

// Outer is half the cone, and inner is outer times (1 - feather / 100). So 90 with 50 gives 45 and
// 22.5, and 120 with 100 gives 60 and 0.
TEST(AELightAdaptor, ConeAnglesAreHalvedAndTheFeatherMovesTheInnerOne) {
  const struct {
    const char* name;
    double cone_angle;
    double feather;
    double outer;
    double inner;
  } cases[] = {
      {"cone 90 feather 50", 90, 50, 45, 22.5},
      {"no feather", 90, 0, 45, 45},
      {"full feather", 120, 100, 60, 0},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<Light> light = make_light(AEGP_LightType_SPOT);
    light->cone_angle = c.cone_angle;
    light->cone_feather = c.feather;
    const AELightAdaptor adaptor(*light);
    EXPECT_DOUBLE_EQ(adaptor.get_outer_cone_angle(), c.outer) << c.name;
    EXPECT_DOUBLE_EQ(adaptor.get_inner_cone_angle(), c.inner) << c.name;
  }
}

// With shadows on, the density is the darkness clamped to 0..1; without them it is 0. The
// diffusion is returned as stored either way.
TEST(AELightAdaptor, ShadowDensityIsTheDarknessClampedAndZeroWithoutShadows) {
  const struct {
    const char* name;
    double darkness;
    bool casts_shadows;
    float density;
  } cases[] = {
      {"150 % with shadows", 1.5, true, 1.0f},
      {"40 % with shadows", 0.4, true, 0.4f},
      {"below 0 with shadows", -0.2, true, 0.0f},
      {"150 % without shadows", 1.5, false, 0.0f},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<Light> light = make_light(AEGP_LightType_SPOT);
    light->shadow_darkness = c.darkness;
    light->casts_shadows = c.casts_shadows;
    light->shadow_diffusion = 7.5;
    const AELightAdaptor adaptor(*light);
    EXPECT_EQ(adaptor.get_shadow_density(), c.density) << c.name;
    EXPECT_EQ(adaptor.get_shadow_diffusion(), 7.5) << c.name;
  }
}

// White at 50 gives 0.5 in ambient and specular. The diffuse colour of an ambient light is black
// with w 1.
TEST(AELightAdaptor, AmbientLightsAreAmbientAndOthersDiffuseByIntensity) {
  const std::shared_ptr<Light> ambient = make_light(AEGP_LightType_AMBIENT);
  ambient->intensity = 50;
  const AELightAdaptor half_white(*ambient);
  expect_vector(half_white.get_ambient_color(), 0.5f, 0.5f, 0.5f, 1);
  expect_vector(half_white.get_diffuse_color(), 0, 0, 0, 1);
  expect_vector(half_white.get_specular_color(), 0.5f, 0.5f, 0.5f, 1);

  // The host keeps alpha first; a zero alpha must not reach any channel.
  const std::shared_ptr<Light> spot = make_light(AEGP_LightType_SPOT);
  // Alpha 0, red 1, green 0.5, blue 0.25 at 200 give (2, 1, 0.5) with w 1.
  spot->color = {0.0, 1.0, 0.5, 0.25};
  spot->intensity = 200;
  const AELightAdaptor orange(*spot);
  expect_vector(orange.get_diffuse_color(), 2, 1, 0.5f, 1);
  expect_vector(orange.get_specular_color(), 2, 1, 0.5f, 1);
  expect_vector(orange.get_ambient_color(), 0, 0, 0, 1);
}

// Places the light with a 30 degree x rotation and a translation. world_to_layer is set here as
// the inverse, because the view matrix is checked against it.
TEST(AELightAdaptor, PositionAndMatricesComeFromTheLayerPlacement) {
  const std::shared_ptr<Light> light = make_light(AEGP_LightType_SPOT);
  light->layer_to_world.set_identity();
  light->layer_to_world.rotate_x(30);
  light->layer_to_world.m[12] = 100;
  light->layer_to_world.m[13] = 200;
  light->layer_to_world.m[14] = -300;
  light->layer_to_world.get_inverse(light->world_to_layer);
  const AELightAdaptor adaptor(*light);

  // The position is the translation held in elements 12 to 14, with w 1.
  expect_vector(adaptor.get_position(), 100, 200, -300, 1);
  const Matrix4d view = adaptor.get_view_matrix();
  // The view equals world_to_layer except at the elements where i % 4 == 2. Those are negated, so
  // the z the view produces is flipped.
  for (int i = 0; i < 16; ++i) {
    const bool flipped = i % 4 == 2;
    EXPECT_EQ(view.m[i], flipped ? -light->world_to_layer.m[i] : light->world_to_layer.m[i])
        << "element " << i;
  }
  // Light to world: the eye at the light, looking down the layer's +z.
  const Matrix4d inverse = adaptor.get_inverse_view_matrix();
  // The inverse view's third column is the layer's z axis negated, and its translation is the
  // layer's. The tolerances allow for rounding.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(inverse.m[8 + i], -light->layer_to_world.m[8 + i], 1e-12) << "direction " << i;
    EXPECT_NEAR(inverse.m[12 + i], light->layer_to_world.m[12 + i], 1e-9) << "position " << i;
  }
}

// An empty array yields one ambient light: white ambient, all-zero diffuse and specular including
// w, cones of 180, and no shadow. The grazing angle and distance come back as given.
TEST(AELightCollectionAdaptor, WithoutLightsHoldsOneWhiteAmbientLight) {
  const AELightCollectionAdaptor lights(AELightArray(std::vector<std::shared_ptr<Light>>{}), 12.5,
                                        40.0);
  ASSERT_EQ(lights.count_lights(), 1u);
  const ILight& light = lights.get_light(0);
  EXPECT_EQ(light.get_type(), kAmbientLight);
  expect_vector(light.get_ambient_color(), 1, 1, 1, 1);
  expect_vector(light.get_diffuse_color(), 0, 0, 0, 0);
  expect_vector(light.get_specular_color(), 0, 0, 0, 0);
  expect_vector(light.get_position(), 0, 0, 0, 1);
  EXPECT_EQ(light.get_outer_cone_angle(), 180.0);
  EXPECT_EQ(light.get_inner_cone_angle(), 180.0);
  EXPECT_EQ(light.get_shadow_density(), 0.0f);
  EXPECT_EQ(light.get_shadow_diffusion(), 0.0);
  EXPECT_EQ(light.get_view_matrix().m[0], 1.0);
  EXPECT_EQ(light.get_inverse_view_matrix().m[15], 1.0);
  EXPECT_EQ(lights.get_min_grazing_angle(), 12.5);
  EXPECT_EQ(lights.get_min_light_distance(), 40.0);
}

// Two lights stay two, in the array's order, with no ambient light added.
TEST(AELightCollectionAdaptor, AdaptsEveryLightInOrderWithoutTheAmbientStandIn) {
  const AELightCollectionAdaptor lights(
      AELightArray({make_light(AEGP_LightType_POINT), make_light(AEGP_LightType_PARALLEL)}), 0, 0);
  ASSERT_EQ(lights.count_lights(), 2u);
  EXPECT_EQ(lights.get_light(0).get_type(), kPointLight);
  EXPECT_EQ(lights.get_light(1).get_type(), kDirectionalLight);
}

// check_light_count passes 0 and 16, and throws PluginError with this exact text at 17.
TEST(AELightArray, SixteenLightsPassASeventeenthIsRefusedWithTheKnownText) {
  EXPECT_NO_THROW(check_light_count(0));
  EXPECT_NO_THROW(check_light_count(16));
  try {
    check_light_count(17);
    FAIL() << "17 lights accepted";
  } catch (const PluginError& error) {
    EXPECT_STREQ(error.what(),
                 "Plugin error (AELightArray:74): Too many lights: maximum light count is 16");
  }
}

}  // namespace
}  // namespace tolvek
