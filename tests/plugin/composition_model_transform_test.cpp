// The layer's model transform built from the effect's real parameters as
// the simulated host passes them at a frame (keyframes and expressions
// applied), seen through the composition's default camera.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "composition_command.h"
#include "plugin/ae_camera_adaptor.h"
#include "plugin/ae_camera_wrapper.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/sequence_data_update.h"
#include "support/named_case.h"
#include "support/table_entry.h"

namespace {

using fxhost::Animated;
using fxhost::Property;
using P = EffectParamIndex;

// 2666.666…: the default camera's distance, where a world unit is one
// composition pixel.
constexpr double kDefaultZoom = 1920 * 0.5 / 0.36;

// One placement case: the effect parameters to set, whether the tie-to-layer expressions are
// installed, the photo's pixel aspect, the downsampling, and the expected translation and diagonal
// of the model matrix.
struct Placement {
  std::string name;
  std::map<int, double> params;  // by index, in the units the user sees
  bool tied;                     // the tie-to-layer expressions on 36 to 39
  A_Ratio layer_aspect;
  PF_RationalScale downsample;
  // The layer origin in the composition, and the diagonal of the model.
  double x, y, z;
  double scale_x, scale_y, scale_z;
};

// The table is static, so it is built once for all cases. The host runs the effect's parameter
// setup through it, which gives the instance the real parameter list that set_param indexes.
void declare_effect_params(fxhost::HostServices& host) {
  static const CommandTable table = make_command_table();
  const fxhost::CallResult setup = host.setup_params(entry_of(table));
  EXPECT_EQ(setup.err, PF_Err_NONE) << setup.message;
}

// Stores a value given in user units in the parameter's own form. Float sliders take it as is,
// checkboxes take any non-zero value as on, and fixed sliders and angles take it as 16.16 fixed
// point, so 180 degrees becomes 180 × 65536 = 11796480.
void set_param(fxhost::EffectInstance& instance, int index, double value) {
  PF_ParamDefUnion u = instance.value(std::size_t(index));
  const PF_ParamType type = instance.definition(std::size_t(index)).param_type;
  if (type == PF_Param_FLOAT_SLIDER)
    u.fs_d.value = value;
  else if (type == PF_Param_CHECKBOX)
    u.bd.value = value != 0;
  else  // fixed sliders and angles
    u.fd.value = static_cast<PF_Fixed>(value * 65536.0);
  instance.set_value(std::size_t(index), u);
}

class ModelTransformPlacement : public ::testing::TestWithParam<Placement> {};

// The photo is smaller than the 1920 × 1080 composition and set off its centre, so the
// tie-to-layer expressions give non-zero offsets.
TEST_P(ModelTransformPlacement, PutsTheLayerWhereTheControlsSay) {
  const Placement& c = GetParam();
  // A 1000 × 800 photo whose own transform the tie-to-layer texts read.
  fxhost::Composition comp = footage_composition();
  fxhost::Layer& photo = comp.layers[0];
  photo.width = 1000;
  photo.height = 800;
  photo.pixel_aspect = c.layer_aspect;
  photo.properties[Property::kPosition] = Animated({1000, 600, 0});
  photo.properties[Property::kAnchor] = Animated({520, 390, 0});
  comp.downsample_x = comp.downsample_y = c.downsample;
  CompositionCommand command(comp, declare_effect_params);
  for (const auto& [index, value] : c.params) set_param(command.effect->instance(), index, value);
  // The host evaluates these expressions at the frame, so the effect reads their results on the
  // four 2D offset parameters.
  if (c.tied) {
    command.host.composition.set_effect_expression(P::kPosition2DX,
                                                   {"transform.position[0]-thisComp.width/2.0"});
    command.host.composition.set_effect_expression(P::kPosition2DY,
                                                   {"transform.position[1]-thisComp.height/2.0"});
    command.host.composition.set_effect_expression(
        P::kAnchor2DX, {"transform.anchorPoint[0]-thisLayer.width/2.0"});
    command.host.composition.set_effect_expression(
        P::kAnchor2DY, {"transform.anchorPoint[1]-thisLayer.height/2.0"});
  }
  // The sequence record's downsampling is derived from the in-data as num ÷ den, so 1/2 gives 0.5.
  // The camera comes from the same in-data, so the projection is the composition's default camera.
  command.at_frame(0, [&c](const PF_InData& in, PF_ParamDef* params[]) {
    EffectSequenceData record;
    record.downsample_x = float(in.downsample_x.num) / float(in.downsample_x.den);
    record.downsample_y = float(in.downsample_y.num) / float(in.downsample_y.den);
    const tolvek::AECameraAdaptor camera{tolvek::AECameraWrapper(&in)};
    const Matrix4d model =
        make_model_transform(&in, params, record, camera.get_projection_matrix(), camera).model;
    // Entries 12 to 14 are read as the translation, and entries 0, 5 and 10 as the diagonal scale.
    EXPECT_NEAR(model.m[12], c.x, 1e-3);
    EXPECT_NEAR(model.m[13], c.y, 1e-3);
    EXPECT_NEAR(model.m[14], c.z, 1e-3);
    EXPECT_NEAR(model.m[0], c.scale_x, 1e-12);
    EXPECT_NEAR(model.m[5], c.scale_y, 1e-12);
    EXPECT_NEAR(model.m[10], c.scale_z, 1e-12);
  });
  // The host must have logged no message, such as an expression error, during the command.
  EXPECT_TRUE(command.host.services.log().messages().empty());
}

constexpr A_Ratio kSquare{1, 1};
constexpr PF_RationalScale kFull{1, 1};
constexpr PF_RationalScale kHalf{1, 2};

// Expected origins start at the composition centre (960, 540), add the position and the 2D offset,
// and take off the anchor after scaling and rotating it. Scales of 50 % and 200 % give (960 − 100
// × 0.5, 540 − 10 × 2) = (910, 520). A half turn flips the anchor, giving (1060, 550). At twice
// the camera's distance, and with 2:1 pixels in x, an offset of 100 counts as 200, giving 1160.
// The half-resolution cases expect the same numbers as full resolution.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelTransformPlacement,
    ::testing::Values(
        Placement{"untied_defaults_centre_the_layer",
                  {{P::kTieToLayer, 0}},
                  false,
                  kSquare,
                  kFull,
                  960,
                  540,
                  0,
                  1,
                  1,
                  1},
        Placement{"position",
                  {{P::kPositionX, 100}, {P::kPositionY, -50}, {P::kPositionZ, 200}},
                  false,
                  kSquare,
                  kFull,
                  1060,
                  490,
                  200,
                  1,
                  1,
                  1},
        Placement{"position_at_half_resolution",
                  {{P::kPositionX, 100}, {P::kPositionY, -50}, {P::kPositionZ, 200}},
                  false,
                  kSquare,
                  kHalf,
                  1060,
                  490,
                  200,
                  1,
                  1,
                  1},
        // The anchor, scaled, is taken off the origin.
        Placement{"scale_about_the_anchor",
                  {{P::kScaleX, 50}, {P::kScaleY, 200}, {P::kAnchorX, 100}, {P::kAnchorY, 10}},
                  false,
                  kSquare,
                  kFull,
                  910,
                  520,
                  0,
                  0.5,
                  2,
                  1},
        Placement{"half_turn_about_z_swings_the_anchor_round",
                  {{P::kRotationZ, 180}, {P::kAnchorX, 100}, {P::kAnchorY, 10}},
                  false,
                  kSquare,
                  kFull,
                  1060,
                  550,
                  0,
                  -1,
                  -1,
                  1},
        // One render pixel is one world unit at the camera's distance.
        Placement{"offset_in_the_image_plane",
                  {{P::kPosition2DX, 100}, {P::kPosition2DY, 50}, {P::kAnchor2DX, 30}},
                  false,
                  kSquare,
                  kFull,
                  1030,
                  590,
                  0,
                  1,
                  1,
                  1},
        Placement{"offset_at_half_resolution_moves_as_far",
                  {{P::kPosition2DX, 100}, {P::kPosition2DY, 50}, {P::kAnchor2DX, 30}},
                  false,
                  kSquare,
                  kHalf,
                  1030,
                  590,
                  0,
                  1,
                  1,
                  1},
        // At twice the camera's distance a pixel spans two world units.
        Placement{"offset_of_a_layer_twice_as_far",
                  {{P::kPositionZ, kDefaultZoom}, {P::kPosition2DX, 100}, {P::kPosition2DY, 50}},
                  false,
                  kSquare,
                  kFull,
                  1160,
                  640,
                  kDefaultZoom,
                  1,
                  1,
                  1},
        // Pixels twice as wide: the layer is stretched and a pixel of its
        // offset spans two composition pixels.
        Placement{"offset_of_wide_pixels",
                  {{P::kPosition2DX, 100}},
                  false,
                  {2, 1},
                  kFull,
                  1160,
                  540,
                  0,
                  2,
                  1,
                  1},
        // Position (1000, 600) is (40, 60) off the composition's centre;
        // anchor (520, 390) is (20, -10) off the layer's.
        Placement{"tied_follows_the_layers_position_and_anchor",
                  {{P::kTieToLayer, 1}},
                  true,
                  kSquare,
                  kFull,
                  980,
                  610,
                  0,
                  1,
                  1,
                  1},
        Placement{"tied_at_half_resolution",
                  {{P::kTieToLayer, 1}},
                  true,
                  kSquare,
                  kHalf,
                  980,
                  610,
                  0,
                  1,
                  1,
                  1}),
    CaseName());

}  // namespace
