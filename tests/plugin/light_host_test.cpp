// The renderers' lights read from the simulated host's composition inside a
// command: which light layers count, and what each becomes in renderer
// terms.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "composition_command.h"
#include "core/plugin_error.h"
#include "plugin/ae_light_array.h"
#include "plugin/ae_light_collection_adaptor.h"
#include "support/named_case.h"

namespace {

// Cases live outside the library's namespace, where their printer is.
using namespace tolvek;

using fxhost::Animated;
using fxhost::LayerKind;
using fxhost::Property;

// The three host light types the count test cycles through, so the light made at loop index i gets
// kHostTypes[i % 3]; ambient is not among them.
constexpr AEGP_LightType kHostTypes[] = {AEGP_LightType_SPOT, AEGP_LightType_POINT,
                                         AEGP_LightType_PARALLEL};

// One count case: how many light layers are switched on, how many have their video switch off, and
// whether reading them must throw.
struct CountCase {
  std::string name;
  int visible, switched_off;
  bool refused;
};

class LightCount : public ::testing::TestWithParam<CountCase> {};

// The composition gets a camera, a solid, then the switched-off and visible light layers, and is
// read inside a frame command. The test checks that the array keeps only the visible lights, in
// layer order, and that the collection adds its ambient light only when none is visible.
TEST_P(LightCount, CountsVisibleLightLayersUpToSixteen) {
  const CountCase& c = GetParam();
  fxhost::Composition comp = footage_composition();
  // Layers that are not lights never count.
  comp.layers.push_back(fxhost::make_layer(comp, LayerKind::kCamera, "Camera"));
  comp.layers.push_back(fxhost::make_layer(comp, LayerKind::kSolid, "Solid"));
  // Example: visible 16 and switched_off 1 make 17 light layers. Layer 0 is off and layers 1 to 16
  // are on, so 16 count and nothing is refused.
  for (int i = 0; i < c.visible + c.switched_off; ++i) {
    fxhost::Layer light = fxhost::make_layer(comp, LayerKind::kLight, "Light");
    light.light = kHostTypes[i % 3];
    // The switched-off ones come first, so that skipping them must not stop
    // the count.
    light.video = i >= c.switched_off;
    comp.layers.push_back(light);
  }
  CompositionCommand command(comp);
  // at_frame runs the lambda at frame 0 with the host's in-data. The case is captured by reference
  // and outlives the call.
  command.at_frame(0, [&c](const PF_InData& in, PF_ParamDef*[]) {
    // A refused case must throw from the constructor; reaching ADD_FAILURE means the lights were
    // accepted. The message is compared in full.
    if (c.refused) {
      try {
        AELightArray lights(&in);
        ADD_FAILURE() << "accepted " << lights.lights().size() << " lights";
      } catch (const PluginError& error) {
        EXPECT_STREQ(error.what(),
                     "Plugin error (AELightArray:74): Too many lights: maximum light count is 16");
      }
      return;
    }
    const AELightArray lights(&in);
    // ASSERT_EQ returns only from the lambda, so a wrong count stops the loop below before it
    // indexes past the end of lights().
    ASSERT_EQ(lights.lights().size(), std::size_t(c.visible));
    for (int i = 0; i < c.visible; ++i)
      EXPECT_EQ(lights.lights()[i]->type, kHostTypes[(i + c.switched_off) % 3]) << i;
    // The two numbers are the collection's minimum grazing angle and minimum light distance; this
    // test does not read them back.
    const AELightCollectionAdaptor collection(lights, 12.5, 40);
    // Without a light the composition is lit by the white ambient light.
    ASSERT_EQ(collection.count_lights(), std::uint64_t(c.visible ? c.visible : 1));
    if (!c.visible) {
      EXPECT_EQ(collection.get_light(0).get_type(), kAmbientLight);
    }
  });
}

// No visible layer of two gives the ambient light, 16 is the most accepted, a 17th that is
// switched off is not counted, and 17 visible ones are refused.
INSTANTIATE_TEST_SUITE_P(Cases, LightCount,
                         ::testing::Values(CountCase{"none_visible", 0, 2, false},
                                           CountCase{"sixteen", 16, 0, false},
                                           CountCase{"seventeenth_switched_off", 16, 1, false},
                                           CountCase{"seventeen", 17, 0, true}),
                         CaseName());

// One case: a setter for the new light layer, the frame to read it at, and the renderer values
// expected from it. inverse_z is left empty where the direction is not checked.
struct LightCase {
  std::string name;
  std::function<void(fxhost::Layer&)> set;
  A_long frame;
  std::int32_t type;
  double outer, inner;
  float density;
  double diffusion;
  // Colour times intensity.
  float red, green, blue;
  LightVector position;
  // Elements 8 to 10 of the inverse view: the light's z axis, negated.
  std::optional<Point3d> inverse_z;
};

class LightFromTheComposition : public ::testing::TestWithParam<LightCase> {};

// Compares all four components within 1e-4 and names the vector and component on failure.
void expect_vector(const LightVector& v, const LightVector& expected, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], expected[i], 1e-4) << what << " " << i;
}

// A single light layer, changed by the case's setter, is read at the case's frame. The specular
// colour always equals the scaled colour. An ambient light puts that colour in ambient and black
// in diffuse; every other type does the reverse.
TEST_P(LightFromTheComposition, BecomesTheRenderersLight) {
  const LightCase& c = GetParam();
  fxhost::Composition comp = footage_composition();
  fxhost::Layer layer = fxhost::make_layer(comp, LayerKind::kLight, "Light");
  c.set(layer);
  comp.layers.push_back(layer);
  CompositionCommand command(comp);
  command.at_frame(c.frame, [&c](const PF_InData& in, PF_ParamDef*[]) {
    // Zero grazing angle and distance, since only the one light is examined.
    const AELightCollectionAdaptor collection(AELightArray(&in), 0, 0);
    ASSERT_EQ(collection.count_lights(), 1u);
    const ILight& light = collection.get_light(0);
    EXPECT_EQ(light.get_type(), c.type);
    EXPECT_DOUBLE_EQ(light.get_outer_cone_angle(), c.outer);
    EXPECT_DOUBLE_EQ(light.get_inner_cone_angle(), c.inner);
    EXPECT_FLOAT_EQ(light.get_shadow_density(), c.density);
    EXPECT_EQ(light.get_shadow_diffusion(), c.diffusion);
    const LightVector colour{c.red, c.green, c.blue, 1};
    const LightVector black{0, 0, 0, 1};
    const bool ambient = c.type == kAmbientLight;
    expect_vector(light.get_specular_color(), colour, "specular");
    expect_vector(light.get_diffuse_color(), ambient ? black : colour, "diffuse");
    expect_vector(light.get_ambient_color(), ambient ? colour : black, "ambient");
    expect_vector(light.get_position(), c.position, "position");
    // Point and ambient cases leave inverse_z empty, so their direction is not compared.
    if (c.inverse_z) {
      const Matrix4d inverse = light.get_inverse_view_matrix();
      EXPECT_NEAR(inverse.m[8], c.inverse_z->x, 1e-9);
      EXPECT_NEAR(inverse.m[9], c.inverse_z->y, 1e-9);
      EXPECT_NEAR(inverse.m[10], c.inverse_z->z, 1e-9);
    }
  });
}

// Returns a setter that first sets the layer's light type, then runs more if one is given, so a
// case can change properties on top of the type.
std::function<void(fxhost::Layer&)> of_type(AEGP_LightType type,
                                            std::function<void(fxhost::Layer&)> more = nullptr) {
  return [type, more](fxhost::Layer& l) {
    l.light = type;
    if (more) more(l);
  };
}

// Where a new light stands: over the composition's centre, half the
// default camera's distance in front.
constexpr float kNewZ = static_cast<float>(-1920 * 0.5 / 0.36 / 2);
constexpr LightVector kNewPosition{960, 540, kNewZ, 1};

// A new light's cone of 90 with feather 50 gives outer 45 and inner 22.5 in every case that keeps
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightFromTheComposition,
    ::testing::Values(
        // Aimed from 600 left and 800 in front of the point it looks at.
        LightCase{"spot_cone_90_feather_50",
                  of_type(AEGP_LightType_SPOT,
                          [](fxhost::Layer& l) {
                            // The offset (600, 0, 800) to the point it looks at has length 1000.
                            // The direction is therefore (0.6, 0, 0.8), and the expected inverse z
                            // is its negation.
                            l.properties[Property::kPosition] = Animated({360, 540, -800});
                          }),
                  0, kSpotLight, 45, 22.5, 0, 0, 1, 1, 1, LightVector{360, 540, -800, 1},
                  Point3d{-0.6, 0, -0.8}},
        LightCase{"spot_cone_120_no_feather",
                  of_type(AEGP_LightType_SPOT,
                          [](fxhost::Layer& l) {
                            // A cone of 120 halves to 60. With no feather the inner angle equals
                            // the outer one.
                            l.properties[Property::kConeAngle] = Animated({120});
                            l.properties[Property::kConeFeather] = Animated({0});
                          }),
                  0, kSpotLight, 60, 60, 0, 0, 1, 1, 1, kNewPosition, Point3d{0, 0, -1}},
        LightCase{"parallel_is_directional", of_type(AEGP_LightType_PARALLEL), 0, kDirectionalLight,
                  45, 22.5, 0, 0, 1, 1, 1, kNewPosition, Point3d{0, 0, -1}},
        LightCase{"point", of_type(AEGP_LightType_POINT), 0, kPointLight, 45, 22.5, 0, 0, 1, 1, 1,
                  kNewPosition, std::nullopt},
        LightCase{
            "ambient_white_at_half",
            of_type(AEGP_LightType_AMBIENT,
                    [](fxhost::Layer& l) { l.properties[Property::kIntensity] = Animated({50}); }),
            0, kAmbientLight, 45, 22.5, 0, 0, 0.5f, 0.5f, 0.5f, kNewPosition, std::nullopt},
        LightCase{"coloured_beyond_full_intensity",
                  of_type(AEGP_LightType_POINT,
                          [](fxhost::Layer& l) {
                            // Colour (1, 0.5, 0.25) at an intensity of 200 gives (2, 1, 0.5): the
                            // percentage scales each channel, and nothing clamps at 1.
                            l.properties[Property::kColor] = Animated({1, 0.5, 0.25});
                            l.properties[Property::kIntensity] = Animated({200});
                          }),
                  0, kPointLight, 45, 22.5, 0, 0, 2, 1, 0.5f, kNewPosition, std::nullopt},
        LightCase{
            "intensity_between_its_keys",
            of_type(
                AEGP_LightType_POINT,
                [](fxhost::Layer& l) {
                  // Keys of 50 at frame 0 and 100 at frame 10, read at frame 5, give 75. That
                  // makes 0.75 in each channel of white.
                  l.properties[Property::kIntensity] = Animated::keyed({{0, {50}}, {10, {100}}});
                }),
            5, kPointLight, 45, 22.5, 0, 0, 0.75f, 0.75f, 0.75f, kNewPosition, std::nullopt},
        LightCase{"shadows_at_150_percent_darkness",
                  of_type(AEGP_LightType_SPOT,
                          [](fxhost::Layer& l) {
                            // A darkness of 150 with shadows on clamps to a density of 1. The
                            // diffusion of 12 passes through unchanged.
                            l.properties[Property::kCastsShadows] = Animated({1});
                            l.properties[Property::kShadowDarkness] = Animated({150});
                            l.properties[Property::kShadowDiffusion] = Animated({12});
                          }),
                  0, kSpotLight, 45, 22.5, 1, 12, 1, 1, 1, kNewPosition, Point3d{0, 0, -1}},
        LightCase{"shadows_at_40_percent_darkness",
                  of_type(AEGP_LightType_SPOT,
                          [](fxhost::Layer& l) {
                            // A darkness of 40 gives a density of 0.4.
                            l.properties[Property::kCastsShadows] = Animated({1});
                            l.properties[Property::kShadowDarkness] = Animated({40});
                          }),
                  0, kSpotLight, 45, 22.5, 0.4f, 0, 1, 1, 1, kNewPosition, Point3d{0, 0, -1}},
        LightCase{"darkness_without_shadows",
                  of_type(AEGP_LightType_SPOT,
                          [](fxhost::Layer& l) {
                            // Shadows stay off, so any darkness gives a density of 0.
                            l.properties[Property::kShadowDarkness] = Animated({150});
                          }),
                  0, kSpotLight, 45, 22.5, 0, 0, 1, 1, 1, kNewPosition, Point3d{0, 0, -1}}),
    CaseName());

}  // namespace
