// The composition queries asked of the simulated host's composition inside
// a command, as the effect asks them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "composition_command.h"
#include "plugin/composition_queries.h"
#include "support/named_case.h"

namespace {

// Cases live outside the library's namespace, where their printer is.
using namespace tolvek;

using fxhost::Animated;
using fxhost::LayerKind;
using fxhost::Property;

// Pairs a host layer kind with the kind get_effect_layer_kind should report for it.
struct KindCase {
  std::string name;
  LayerKind layer;
  EffectLayerKind kind;
};

class EffectLayerKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(EffectLayerKinds, TellTheLayerApartBySourceAndType) {
  fxhost::Composition comp;
  // A layer of another kind above the effect's, so that the effect's layer
  // is not simply the first.
  comp.layers.push_back(fxhost::make_layer(comp, LayerKind::kSolid, "Above"));
  // effect_layer = 1 marks the second layer as the effect's, so a query that simply took the first
  // layer would report a solid.
  comp.layers.push_back(fxhost::make_layer(comp, GetParam().layer, "Effect"));
  comp.effect_layer = 1;
  CompositionCommand command(comp);
  command.at_frame(0, [](const PF_InData& in, PF_ParamDef*[]) {
    EXPECT_EQ(get_effect_layer_kind(&in), GetParam().kind);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectLayerKinds,
                         ::testing::Values(KindCase{"solid", LayerKind::kSolid, kSolidLayer},
                                           KindCase{"precomposition", LayerKind::kPrecomp,
                                                    kPrecompLayer},
                                           KindCase{"footage", LayerKind::kFootage, kFootageLayer},
                                           KindCase{"text", LayerKind::kText, kTextLayer},
                                           KindCase{"shape", LayerKind::kShape, kShapeLayer},
                                           KindCase{"light", LayerKind::kLight, kLightLayer},
                                           KindCase{"camera", LayerKind::kCamera, kCameraLayer}),
                         CaseName());

// The host's composition size, both pixel aspects and the downsampling, together with the expected
// unrounded render size and the whole-pixel size after truncation.
struct RenderSizeCase {
  std::string name;
  A_long width, height;
  A_Ratio comp_aspect;
  A_Ratio layer_aspect;
  PF_RationalScale downsample_x, downsample_y;
  double exact_width, exact_height;
  std::int32_t render_width, render_height;
};

class CompRenderSize : public ::testing::TestWithParam<RenderSizeCase> {};

// The composition size stays as given. The render width is width × composition aspect ÷ layer
// aspect × horizontal downsampling, and the height is height × vertical downsampling. For example,
// 1920 with 2:1 composition pixels gives 3840, and 1920 at 1/4 gives 480.
TEST_P(CompRenderSize, FollowsBothPixelAspectsAndTheDownsampling) {
  const RenderSizeCase& c = GetParam();
  fxhost::Composition comp = footage_composition(c.width, c.height);
  comp.pixel_aspect = c.comp_aspect;
  comp.layers[0].pixel_aspect = c.layer_aspect;
  comp.downsample_x = c.downsample_x;
  comp.downsample_y = c.downsample_y;
  CompositionCommand command(comp);
  command.at_frame(0, [&c](const PF_InData& in, PF_ParamDef*[]) {
    const TSize2D<std::int32_t> size = get_comp_dimensions(&in);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    // Each aspect is num ÷ den of the host's ratio, taken separately for the composition and for
    // the effect's layer.
    EXPECT_DOUBLE_EQ(get_comp_pixel_aspect(&in), double(c.comp_aspect.num) / c.comp_aspect.den);
    EXPECT_DOUBLE_EQ(get_pixel_aspect(&in), double(c.layer_aspect.num) / c.layer_aspect.den);
    const TSize2D<double> exact = get_comp_render_size_exact(&in);
    EXPECT_NEAR(exact.width, c.exact_width, 1e-9);
    EXPECT_NEAR(exact.height, c.exact_height, 1e-9);
    const TSize2D<std::int32_t> render = get_comp_render_size(&in);
    EXPECT_EQ(render.width, c.render_width);
    EXPECT_EQ(render.height, c.render_height);
  });
}

constexpr A_Ratio kSquare{1, 1};
constexpr PF_RationalScale kFull{1, 1};
constexpr PF_RationalScale kHalf{1, 2};

// The odd case shows truncation: 333 at 1/2 is exactly 166.5 but 166 in whole pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompRenderSize,
    ::testing::Values(
        RenderSizeCase{"full_resolution", 1920, 1080, kSquare, kSquare, kFull, kFull, 1920, 1080,
                       1920, 1080},
        RenderSizeCase{"half_resolution", 1920, 1080, kSquare, kSquare, kHalf, kHalf, 960, 540, 960,
                       540},
        RenderSizeCase{"wide_comp_pixels_double_the_width_only",
                       1920,
                       1080,
                       {2, 1},
                       kSquare,
                       kFull,
                       kFull,
                       3840,
                       1080,
                       3840,
                       1080},
        RenderSizeCase{"wide_layer_pixels_halve_the_width",
                       1920,
                       1080,
                       kSquare,
                       {2, 1},
                       kFull,
                       kFull,
                       960,
                       1080,
                       960,
                       1080},
        RenderSizeCase{
            "uneven_downsampling", 1920, 1080, kSquare, kSquare, {1, 4}, kHalf, 480, 540, 480, 540},
        // 720 × 10 / 11 / 3 = 218.18…: truncated, not rounded.
        RenderSizeCase{"ntsc_pixels_at_a_third",
                       720,
                       480,
                       {10, 11},
                       kSquare,
                       {1, 3},
                       {1, 3},
                       720.0 * 10 / 11 / 3,
                       160,
                       218,
                       160},
        RenderSizeCase{"odd_height_at_half", 1000, 333, kSquare, kSquare, kHalf, kHalf, 500, 166.5,
                       500, 166}),
    CaseName());

// A composition pixel aspect and a layer pixel aspect, one of which has a zero numerator or
// denominator.
struct UnsetAspectCase {
  std::string name;
  A_Ratio comp_aspect;
  A_Ratio layer_aspect;
};

class UnsetPixelAspect : public ::testing::TestWithParam<UnsetAspectCase> {};

// A pixel aspect ratio with a zero in it says nothing; it counts as square
// pixels rather than dividing by zero into an endless frame.
TEST_P(UnsetPixelAspect, CountsAsSquarePixels) {
  // Each case breaks one part of one ratio while the other ratio stays square. Both queries must
  // still give exactly 1.0, and the render size then equals the 1920 × 1080 composition.
  const UnsetAspectCase& c = GetParam();
  fxhost::Composition comp = footage_composition(1920, 1080);
  comp.pixel_aspect = c.comp_aspect;
  comp.layers[0].pixel_aspect = c.layer_aspect;
  CompositionCommand command(comp);
  command.at_frame(0, [](const PF_InData& in, PF_ParamDef*[]) {
    EXPECT_EQ(get_comp_pixel_aspect(&in), 1.0);
    EXPECT_EQ(get_pixel_aspect(&in), 1.0);
    const TSize2D<double> exact = get_comp_render_size_exact(&in);
    EXPECT_EQ(exact.width, 1920.0);
    EXPECT_EQ(exact.height, 1080.0);
    const TSize2D<std::int32_t> render = get_comp_render_size(&in);
    EXPECT_EQ(render.width, 1920);
    EXPECT_EQ(render.height, 1080);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsetPixelAspect,
    ::testing::Values(UnsetAspectCase{"composition_without_denominator", {1, 0}, {1, 1}},
                      UnsetAspectCase{"composition_of_zero", {0, 1}, {1, 1}},
                      UnsetAspectCase{"layer_without_denominator", {1, 1}, {1, 0}},
                      UnsetAspectCase{"layer_of_zero", {1, 1}, {0, 1}}),
    CaseName());

// At 29.97 fps, frame 3 falls at 3 ÷ 29.97 seconds. The host gives this as 300 / 2997, not reduced
// to lowest terms.
TEST(EffectCompTime, IsTheHostsTimeOfTheFrame) {
  fxhost::Composition comp = footage_composition();
  comp.fps = 29.97;
  CompositionCommand command(comp);
  command.at_frame(3, [](const PF_InData& in, PF_ParamDef*[]) {
    const A_Time time = get_effect_comp_time(&in);
    EXPECT_EQ(time.value, 300);
    EXPECT_EQ(time.scale, 2997u);
  });
}

// place edits the effect's layer before the command runs. origin is where that layer's corner
// should be in the composition at frame.
struct PositionCase {
  std::string name;
  std::function<void(fxhost::Layer&)> place;
  A_long frame;
  std::array<double, 3> origin;
};

class EffectLayerPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(EffectLayerPosition, IsTheLayersOriginInTheCompositionAtTheFrame) {
  fxhost::Composition comp = footage_composition();
  GetParam().place(comp.layers[0]);
  CompositionCommand command(comp);
  command.at_frame(GetParam().frame, [](const PF_InData& in, PF_ParamDef*[]) {
    const std::array<double, 3> origin = get_effect_layer_position(&in);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], GetParam().origin[i], 1e-9) << i;
  });
}

// Scale is in percent. At 50 % the corner sits half the anchor's distance from the composition
// centre, giving (960 − 480, 540 − 270) = (480, 270). Frame 4 of a key pair at frames 0 and 10
// lies 0.4 of the way between them, giving (40, 80, 120).
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectLayerPosition,
    ::testing::Values(
        // A new layer's anchor is its centre, placed at the composition's.
        PositionCase{"new_layer_has_its_corner_at_the_origin", [](fxhost::Layer&) {}, 0, {0, 0, 0}},
        PositionCase{"half_scale_moves_the_corner_halfway_in",
                     [](fxhost::Layer& l) {
                       // A z scale of 100 leaves depth unchanged, so only x and y move.
                       l.properties[Property::kScale] = Animated({50, 50, 100});
                     },
                     0,
                     {480, 270, 0}},
        PositionCase{"keyframed_position_between_its_keys",
                     [](fxhost::Layer& l) {
                       // A zero anchor puts the layer's corner on its position, so the expected
                       // origin is the interpolated position itself.
                       l.properties[Property::kAnchor] = Animated({0, 0, 0});
                       l.properties[Property::kPosition] =
                           Animated::keyed({{0, {0, 0, 0}}, {10, {100, 200, 300}}});
                     },
                     4,
                     {40, 80, 120}}),
    CaseName());

}  // namespace
