// A layer's placement in the world, composed from its transform, against
// matrices worked out by hand; and the same through the Layer suite for
// every kind of layer.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/composition/layer_to_world.h"
#include "support/host_composition.h"
#include "support/named_case.h"

namespace {

using fxhost::LayerTransform;
using fxhost::Matrix4;
using Rows = std::array<double, 16>;

// Compares all 16 elements within 1e-9, which absorbs the rounding of 90° sines and cosines while
// still telling 0 from ±1.
void expect_matrix(const Rows& actual, const Rows& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "element " << i;
}

// Each case holds a transform and the matrix expected for it. The matrix is row-major with points
// as rows (x, y, z, 1), so elements 12 to 14 hold the translation.
struct Placement {
  std::string name;
  LayerTransform transform;
  Rows expected;
};

// Starts from a default LayerTransform, which the untouched case shows gives the identity, and
// lets the lambda set only the fields a case needs.
LayerTransform with(std::function<void(LayerTransform&)> set) {
  LayerTransform t;
  set(t);
  return t;
}

class LayerToWorld : public ::testing::TestWithParam<Placement> {};

TEST_P(LayerToWorld, MatchesTheHandComputedMatrix) {
  // m is compared element by element, in the same order as Rows.
  expect_matrix(fxhost::layer_to_world(GetParam().transform).m, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerToWorld,
                         ::testing::Values(
                             Placement{
                                 "untouched", {}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                             Placement{"anchor_then_position",
                                       with([](LayerTransform& t) {
                                         // Moving the anchor to the origin and then to the
                                         // position leaves position minus anchor: 100 − 10, 200 −
                                         // 20, 300 − 30 = 90, 180, 270.
                                         t.anchor = {10, 20, 30};
                                         t.position = {100, 200, 300};
                                       }),
                                       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 90, 180, 270, 1}},
                             Placement{"scale_about_the_anchor",
                                       with([](LayerTransform& t) {
                                         // Scaling happens about the anchor: −anchor × scale =
                                         // (−10 × 2, −10 × 0.5, 0) = (−20, −5, 0), with no
                                         // position added.
                                         t.anchor = {10, 10, 0};
                                         t.scale = {200, 50, 100};
                                       }),
                                       {2, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0, -20, -5, 0, 1}},
                             // Positive turns about z move +x towards +y, down the frame.
                             Placement{"rotation_z",
                                       with([](LayerTransform& t) {
                                         // Row 0 is where +x goes, (0, 1, 0), so +x turns to +y
                                         // and +y turns to −x.
                                         t.rotation = {0, 0, 90};
                                       }),
                                       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
                             Placement{"rotation_x",
                                       with(
                                           [](LayerTransform& t) {
                                             // +y turns to +z and +z turns to −y; x stays.
                                             t.rotation = {90, 0, 0};
                                           }),
                                       {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
                             Placement{"rotation_y",
                                       with(
                                           [](LayerTransform& t) {
                                             // +x turns to −z and +z turns to +x; y stays.
                                             t.rotation = {0, 90, 0};
                                           }),
                                       {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
                             // z before x: the two orders give different matrices.
                             Placement{"rotation_z_before_x",
                                       with(
                                           [](LayerTransform& t) {
                                             // Here z is applied before x. Under z, +x goes to +y,
                                             // and then x turns +y to +z, giving row 0 = (0, 0,
                                             // 1). Taking x first would leave +x in place and then
                                             // turn it to +y.
                                             t.rotation = {90, 0, 90};
                                           }),
                                       {0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
                             Placement{"rotation_before_orientation",
                                       with(
                                           [](LayerTransform& t) {
                                             // Rotation comes first, then orientation. +x stays
                                             // under x and goes to +y under the z turn. +y goes to
                                             // +z, which z leaves alone. +z goes to −y and then to
                                             // +x.
                                             t.rotation = {90, 0, 0};
                                             t.orientation = {0, 0, 90};
                                           }),
                                       {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
                             Placement{"anchor_scale_rotation_position",
                                       with([](LayerTransform& t) {
                                         // The translation is −anchor × 2 = (−2, −4, −6). The z
                                         // turn takes (x, y) to (−y, x), giving (4, −2, −6), and
                                         // adding the position gives (14, 18, 24).
                                         t.anchor = {1, 2, 3};
                                         t.scale = {200, 200, 200};
                                         t.rotation = {0, 0, 90};
                                         t.position = {10, 20, 30};
                                       }),
                                       {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 14, 18, 24, 1}},
                             Placement{"aimed_along_x",
                                       with(
                                           [](LayerTransform& t) {
                                             // With the layer at the origin, aiming turns its +z
                                             // toward +x, giving the same rows as a 90° y
                                             // rotation.
                                             t.point_of_interest = fxhost::Vec3{100, 0, 0};
                                           }),
                                       {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
                             Placement{"aimed_into_the_frame",
                                       with(
                                           [](LayerTransform& t) {
                                             // The target lies straight along +z, so aiming turns
                                             // nothing and only the position remains.
                                             t.position = {960, 540, -2000};
                                             t.point_of_interest = fxhost::Vec3{960, 540, 0};
                                           }),
                                       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 960, 540, -2000, 1}},
                             Placement{"aimed_straight_up_the_frame",
                                       with(
                                           [](LayerTransform& t) {
                                             // The target lies along −y, so +z turns to −y while x
                                             // stays, and +y goes to +z.
                                             t.position = {0, 100, 0};
                                             t.point_of_interest = fxhost::Vec3{0, 0, 0};
                                           }),
                                       {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 100, 0, 1}},
                             Placement{"aim_after_rotation",
                                       with(
                                           [](LayerTransform& t) {
                                             // The rotation is applied before the aim: the z
                                             // turn's rows times those of aimed_along_x give (0,
                                             // 1, 0), (0, 0, 1), (1, 0, 0).
                                             t.rotation = {0, 0, 90};
                                             t.point_of_interest = fxhost::Vec3{100, 0, 0};
                                           }),
                                       {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}}),
                         CaseName());

// Every kind of layer through AEGP_GetLayerToWorldXform, as the effect asks.
struct KindPlacement {
  std::string name;
  // Builds the one layer from the composition, so that it can be placed by the composition's size.
  std::function<fxhost::Layer(const fxhost::Composition&)> make;
  Rows expected;
};

class LayerSuitePlacement : public ::testing::TestWithParam<KindPlacement> {};

// Builds the composition through the in-process host and asks the Layer suite, as an effect does,
// for the layer's matrix at time zero.
TEST_P(LayerSuitePlacement, AnswersTheLayersMatrix) {
  InProcessComposition host;
  fxhost::Composition comp;
  // The composition is 200 × 100, so its centre is (100, 50).
  comp.width = 200;
  comp.height = 100;
  comp.layers.push_back(GetParam().make(comp));
  host.composition.set_composition(comp);
  const PF_InData in = host.services.in_data();
  // The suite is acquired as the effect would acquire it, through the in_data; the test stops if
  // the suite is not given.
  AcquiredSuite<AEGP_LayerSuite11> layers(in, kAEGPLayerSuite, kAEGPLayerSuiteVersion11);
  ASSERT_TRUE(layers);
  // Index 0 is the only layer pushed above.
  AEGP_LayerH layer = host.composition.layer_handle(0);
  // Value 0 over a scale of 25 is the first moment of the composition.
  const A_Time time{0, 25};
  A_Matrix4 matrix;
  ASSERT_EQ(layers->AEGP_GetLayerToWorldXform(layer, &time, &matrix), PF_Err_NONE);
  Rows actual;
  // A_Matrix4 is read row by row: element i is mat[i / 4][i % 4], so element 13 is mat[3][1], the
  // y translation.
  for (int i = 0; i < 16; ++i) actual[i] = matrix.mat[i / 4][i % 4];
  expect_matrix(actual, GetParam().expected);
  // The suite call must log no contract violations.
  EXPECT_TRUE(host.services.log().violations().empty());
}

// Every case's layer starts from make_layer's defaults for its kind, all under one name.
fxhost::Layer layer_of(const fxhost::Composition& comp, fxhost::LayerKind kind) {
  return fxhost::make_layer(comp, kind, "layer");
}

// New layers with pixels sit at the centre with their anchor at theirs.
constexpr Rows kCentred{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(Cases, LayerSuitePlacement,
                         ::testing::
                             Values(KindPlacement{"solid",
                                                  [](const fxhost::Composition& c) {
                                                    // For kCentred, a solid's default position and
                                                    // anchor cancel.
                                                    return layer_of(c, fxhost::LayerKind::kSolid);
                                                  },
                                                  kCentred},
                                    KindPlacement{
                                        "footage_smaller_than_the_composition",
                                        [](const fxhost::Composition& c) {
                                          fxhost::Layer l =
                                              layer_of(c, fxhost::LayerKind::kFootage);
                                          // center_anchor, called after the size change, puts the
                                          // anchor at (20, 10); at the centre position (100, 50)
                                          // this leaves a translation of (80, 40).
                                          l.width = 40;
                                          l.height = 20;
                                          fxhost::center_anchor(l);
                                          return l;
                                        },
                                        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 80, 40, 0, 1}},
                                    KindPlacement{
                                        "precomposition_scaled",
                                        [](const fxhost::Composition& c) {
                                          fxhost::Layer l =
                                              layer_of(c, fxhost::LayerKind::kPrecomp);
                                          // Half scale about the anchor (100, 50) gives (100, 50)
                                          // − 0.5 × (100, 50) = (50, 25).
                                          l.properties[fxhost::Property::kScale] =
                                              fxhost::Animated({50, 50, 100});
                                          return l;
                                        },
                                        {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0, 50, 25, 0, 1}},
                                    KindPlacement{
                                        "text_turned",
                                        [](const fxhost::Composition& c) {
                                          fxhost::Layer l = layer_of(c, fxhost::LayerKind::kText);
                                          // The −anchor (−100, −50) turns to (50, −100) under the
                                          // z turn, and adding the position (100, 50) gives (150,
                                          // −50).
                                          l.properties[fxhost::Property::kRotation] =
                                              fxhost::Animated({0, 0, 90});
                                          return l;
                                        },
                                        {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 150, -50, 0, 1}},
                                    KindPlacement{"shape_oriented",
                                                  [](const fxhost::Composition& c) {
                                                    fxhost::Layer l =
                                                        layer_of(c, fxhost::LayerKind::kShape);
                                                    // With the anchor at the origin, the translation is
                                                    // the position (100, 50, 0), and the rows are those
                                                    // of a 90° x turn.
                                                    l.properties[fxhost::Property::kAnchor] =
                                                        fxhost::Animated({0, 0, 0});
                                                    l.properties[fxhost::Property::kOrientation] =
                                                        fxhost::Animated({90, 0, 0});
                                                    return l;
                                                  },
                                                  {1, 0, 0, 0, 0, 0, 1,
                                                   0, 0, -1, 0, 0, 100, 50, 0, 1}},
                                    // A new camera looks into the frame from its zoom away: 200 *
                                    // 0.5 / 0.36.
                                    KindPlacement{"one_node_camera",
                                                  [](const fxhost::Composition& c) {
                                                    // x and y sit at the centre; only z moves back, by
                                                    // 100 / 0.36.
                                                    return layer_of(c, fxhost::LayerKind::kCamera);
                                                  },
                                                  {1, 0, 0, 0, 0, 1, 0,
                                                   0, 0, 0, 1, 0, 100, 50, -277.77777777777777, 1}},
                                    KindPlacement{
                                        "two_node_camera_aims_at_its_point_of_interest",
                                        [](const fxhost::Composition& c) {
                                          fxhost::Layer l = layer_of(c, fxhost::LayerKind::kCamera);
                                          // From (0, 50, 0) its point of interest lies along +x,
                                          // as the rows show: +z is turned to +x, as in
                                          // aimed_along_x.
                                          l.camera = fxhost::CameraKind::kTwoNode;
                                          l.properties[fxhost::Property::kPosition] =
                                              fxhost::Animated({0, 50, 0});
                                          return l;
                                        },
                                        {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 50, 0, 1}},
                                    KindPlacement{"point_light_does_not_aim",
                                                  [](const fxhost::Composition& c) {
                                                    // A point light keeps the identity rows even where a
                                                    // camera at the same position would turn; only its
                                                    // position shows.
                                                    fxhost::Layer l =
                                                        layer_of(c, fxhost::LayerKind::kLight);
                                                    l.properties[fxhost::Property::kPosition] =
                                                        fxhost::Animated({0, 50, 0});
                                                    return l;
                                                  },
                                                  {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 50, 0,
                                                   1}},
                                    KindPlacement{
                                        "spot_light_aims_at_its_point_of_interest",
                                        [](const fxhost::Composition& c) {
                                          fxhost::Layer l = layer_of(c, fxhost::LayerKind::kLight);
                                          // A spot light turns like the two-node camera from the
                                          // same position.
                                          l.light = AEGP_LightType_SPOT;
                                          l.properties[fxhost::Property::kPosition] =
                                              fxhost::Animated({0, 50, 0});
                                          return l;
                                        },
                                        {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 50, 0, 1}}),
                         CaseName());

}  // namespace
