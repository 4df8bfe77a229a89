// Tolvek Kalivrant's parameter set, declared by its code linked in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_services.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/about_image.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/params/parameter_group.h"
#include "support/golden_param_table.h"
#include "support/named_case.h"
#include "support/table_entry.h"

namespace {

using I = EffectParamIndex;
using fxhost::HostServices;

// Fails the build unless the index in use is Kalivrant's, so each I:: constant below is a
// Kalivrant index.
static_assert(std::is_same_v<EffectParamIndex, KalivrantParamIndex>);

// begin_setup must come before the call so that the registry starts empty. Only the error code of
// the PARAMS_SETUP call is returned.
PF_Err params_setup(HostServices& host) {
  const CommandTable table = make_command_table();
  host.params().begin_setup();
  return host.call(entry_of(table), PF_Cmd_PARAMS_SETUP).err;
}

// verify_setup checks the registry against the count the effect reported; on failure the
// registry's error text is printed.
TEST(KalivrantParameterSet, MatchesItsGoldenTableFieldByField) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  EXPECT_EQ(host.out_data().num_params, 225);
  EXPECT_EQ(host.params().verify_setup(host.out_data().num_params), PF_Err_NONE)
      << host.params().error();
  expect_params_match(host.params(), golden_kalivrant_param_table());
  const auto& registrations = host.params().ui_registrations();
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].info.events, 7);
  EXPECT_EQ(registrations[0].param_count, 225u);  // after the last parameter
}

// Keys come in the order make_parameter_groups lists the groups. They never decrease, and 141 is
// shared by three groups.
TEST(KalivrantParameterSet, GroupKeysInListOrder) {
  std::vector<std::int32_t> keys;
  for (const tolvek::ECWParameterGroup& group : make_parameter_groups())
    keys.push_back(group.sort_key());
  EXPECT_EQ(keys, (std::vector<std::int32_t>{1, 3, 5, 10, 24, 45, 132, 141, 141, 141, 159, 170, 185,
                                             192, 225}));
}

// Every fourth byte is the alpha of a pixel, so all 18000 pixels must be opaque. The About control
// must then be exactly the picture's width and height.
TEST(KalivrantParameterSet, AboutControlIsTheSizeOfItsOpaquePicture) {
  const AboutImage& picture = make_about_image();
  ASSERT_EQ(picture.width, 300);
  ASSERT_EQ(picture.height, 60);
  ASSERT_EQ(picture.channels, 4);
  for (int i = 0; i < 300 * 60; ++i) ASSERT_EQ(picture.pixels[i * 4 + 3], 255) << "pixel " << i;
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  EXPECT_EQ(host.params().at(I::kAbout).def().ui_width, picture.width);
  EXPECT_EQ(host.params().at(I::kAbout).def().ui_height, picture.height);
}

// The cases pass a parameter index as the call number, so the refused call is the one that adds
// that parameter.
struct Refusal {
  std::string name;
  int call;  // the add_param call refused (1 = "About")
  PF_Err code;
};

class KalivrantRefusedParameter : public ::testing::TestWithParam<Refusal> {};

// The host's code must come back unchanged and nothing may be left half registered: no count, no
// further add_param calls and no UI registration.
TEST_P(KalivrantRefusedParameter, EndsSetUpWithTheHostsCode) {
  const Refusal& r = GetParam();
  HostServices host;
  host.params().fail_add_param_at(r.call, r.code);
  EXPECT_EQ(params_setup(host), r.code);
  EXPECT_EQ(host.out_data().num_params, 0) << "count left unset";
  EXPECT_EQ(host.params().add_calls(), static_cast<std::size_t>(r.call))
      << "nothing offered after the refusal";
  EXPECT_TRUE(host.params().ui_registrations().empty());
  // Setting up again releases what the earlier run left in the registry, so any handle still live
  // would belong to the effect.
  host.params().begin_setup();  // gives back the defaults the host accepted
  EXPECT_EQ(host.handles().live_count(), 0u) << "no grid handle left behind";
}

// The cases cover a plain parameter, one that owns a grid handle, a group end and the very last
// parameter, each with its own code, so a code cannot pass by chance.
INSTANTIATE_TEST_SUITE_P(
    Cases, KalivrantRefusedParameter,
    ::testing::Values(
        Refusal{"ExtrusionThickness", I::kExtrusionThickness, PF_Err_OUT_OF_MEMORY},
        Refusal{"MeshDistortionWithItsGridHandle", I::kMeshDistortion, PF_Err_OUT_OF_MEMORY},
        Refusal{"SoftenEdges", I::kSoftenEdges, PF_Err_INVALID_INDEX},
        Refusal{"DeformationBoxSizeY", I::kDeformationSizeY, PF_Err_INTERNAL_STRUCT_DAMAGED},
        Refusal{"EndOfDeformation", I::kDeformationEnd, PF_Err_OUT_OF_MEMORY},
        Refusal{"EndOfGeneratorTheLast", I::kGeneratorEnd, PF_Err_INVALID_CALLBACK}),
    CaseName());

// Each named index against the disk id of the parameter it must name.
struct NamedIndex {
  // The parameter index in Kalivrant's order.
  std::int32_t index;
  // The disk id the parameter at that index must have.
  A_long id;
};

// Each index is checked against the registry after a real setup, not against the index header
// alone.
TEST(KalivrantParamIndex, NamesTheParameterItSays) {
  const std::vector<NamedIndex> table = {
      {I::kAbout, 48},
      {I::kExtrusion, 1253},
      {I::kExtrusionThickness, 1235},
      {I::kExtrusionEnd, 1254},
      {I::kGrid, 1},
      {I::kRows, 3},
      {I::kColumns, 2},
      {I::kMeshDistortion, 4},
      {I::kGridEnd, 5},
      {I::kEditingControls, 6},
      {I::kAutoTangents, 1231},
      {I::kAutoTangentsEnable, 1225},
      {I::kTangentTension, 1226},
      {I::kRowsEndpointsBias, 1227},
      {I::kRowsMidpointsBias, 1228},
      {I::kColsEndpointsBias, 1229},
      {I::kColsMidpointsBias, 1230},
      {I::kRowsEndpointOppositeBias, 1233},
      {I::kColsEndpointOppositeBias, 1234},
      {I::kAutoTangentsEnd, 1231},
      {I::kManipulation, 8},
      {I::kTangentAlignment, 9},
      {I::kEditingControlsEnd, 10},
      {I::kTransform3D, 12},
      {I::kPositionX, 13},
      {I::kPositionY, 14},
      {I::kPositionZ, 15},
      {I::kRotationX, 16},
      {I::kRotationY, 17},
      {I::kRotationZ, 18},
      {I::kScaleX, 1157},
      {I::kScaleY, 1158},
      {I::kScaleZ, 1159},
      {I::kAnchorX, 21},
      {I::kAnchorY, 22},
      {I::kAnchorZ, 23},
      {I::kTransform2D, 1160},
      {I::kTieToLayer, 1161},
      {I::kPosition2DX, 1162},
      {I::kPosition2DY, 1163},
      {I::kAnchor2DX, 1164},
      {I::kAnchor2DY, 1165},
      {I::kTransform2DEnd, 1166},
      {I::kTransform3DEnd, 19},
      {I::kGridControlPoints, 66},
      {I::kGridControlPointsEnd, 152},
      {I::kMaterialProperties, 25},
      {I::kAmbient, 63},
      {I::kDiffuse, 26},
      {I::kSpecular, 27},
      {I::kShininess, 28},
      {I::kMetal, 64},
      {I::kOpacity, 1155},
      {I::kReflectivity, 1246},
      {I::kMaterialPropertiesEnd, 29},
      {I::kDisplacementMapping, 37},
      {I::kDisplaceLayer, 38},
      {I::kUseLayers, 39},
      {I::kDisplaceHeight, 40},
      {I::kEnablePolygonalAlphaClip, 1240},
      {I::kPremultiply, 1241},
      {I::kUseAlphaAsMask, 49},
      {I::kDisplacementMappingEnd, 41},
      {I::kContour, 1249},
      {I::kAlphaLevel, 1211},
      {I::kPreBlur, 1252},
      {I::kDisableAlphaDecal, 1251},
      {I::kSoftenEdges, 1255},
      {I::kContourEnd, 1250},
      {I::kReflectionMapping, 1242},
      {I::kReflectionLayer, 1243},
      {I::kReflectionMappingMode, 1244},
      {I::kReflectionMappingEnd, 1245},
      {I::kDeformation, 1213},
      {I::kShowDeformationBox, 1214},
      {I::kDeformationPositionX, 1215},
      {I::kDeformationPositionY, 1216},
      {I::kDeformationPositionZ, 1217},
      {I::kDeformationSizeX, 1218},
      {I::kDeformationSizeY, 1219},
      {I::kDeformationSizeZ, 1220},
      {I::kDeformationType, 1247},
      {I::kDeformationAmplitude, 1248},
      {I::kDeformationEnd, 1224},
      {I::kRenderQuality, 34},
      {I::kRenderMode, 43},
      {I::kAntialiasing, 65},
      {I::kTransparency3D, 1154},
      {I::kAdvanced, 1236},
      {I::kMinLightGrazingAngle, 1238},
      {I::kLightObjectMinDistance, 1239},
      {I::kAdvancedEnd, 1237},
      {I::kRenderQualityEnd, 36},
      {I::kTessellation, 1206},
      {I::kAdaptive, 1208},
      {I::kSubdivisions, 35},
      {I::kMaxIterations, 1209},
      {I::kTolerance, 1210},
      {I::kTessellationEnd, 1207},
      {I::kGridAndControlsColors, 50},
      {I::kGridColor, 57},
      {I::kControlColor, 53},
      {I::kTangentColor, 55},
      {I::kAnchorColor, 59},
      {I::kGridAndControlsColorsEnd, 60},
      {I::kGridAndControls, 51},
      {I::kGenerator, 1167},
      {I::kInstances, 1168},
      {I::kGeneratorOpacity, 1197},
      {I::kSpatialDistribution, 1173},
      {I::kInstanceOffsetX, 1176},
      {I::kInstanceOffsetY, 1177},
      {I::kInstanceOffsetZ, 1171},
      {I::kRotations, 1202},
      {I::kSpiralRotationX, 1169},
      {I::kSpiralRotationY, 1170},
      {I::kSpiralRotationZ, 1181},
      {I::kIncrementalRotationX, 1182},
      {I::kIncrementalRotationY, 1183},
      {I::kIncrementalRotationZ, 1184},
      {I::kRotationsEnd, 1203},
      {I::kScale, 1204},
      {I::kUniformScaleX, 1188},
      {I::kUniformScaleY, 1189},
      {I::kUniformScaleZ, 1190},
      {I::kIncrementalScaleX, 1191},
      {I::kIncrementalScaleY, 1192},
      {I::kIncrementalScaleZ, 1193},
      {I::kScaleEnd, 1205},
      {I::kRandomFactors, 1198},
      {I::kRandomStatisticalModel, 1174},
      {I::kRandomSeed, 1175},
      {I::kRandomAmplitude, 1200},
      {I::kRandomizeAll, 1201},
      {I::kRandomizeInstanceOffset, 1178},
      {I::kRandomizeRotations, 1185},
      {I::kRandomizeScale, 1194},
      {I::kRandomFactorsEnd, 1199},
      {I::kGeneratorEnd, 1172},
  };
  // 225 − 1 − 75 − 10 = 139: the 75 are the 5 × 5 × 3 control-point coordinates and the 10 are the
  // five row starts and five row ends.
  EXPECT_EQ(table.size(), 225u - 1 - 75 - 10);  // all but the input layer and the row block
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  for (const NamedIndex& named : table)
    EXPECT_EQ(host.params().at(named.index).def().uu.id, named.id) << named.index;
  EXPECT_EQ(I::kInputLayer, 0);
  EXPECT_EQ(I::kCount, 225);
}

// Each row takes 17 indices: a start, 15 coordinates (five points of three axes) and an end. So
// row 0 runs from 46 to 62 and its first coordinate sits at 47.
TEST(KalivrantParamIndex, ControlPointBlockStartsAt47) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  const fxhost::ParamRegistry& registry = host.params();
  for (int row = 0; row < 5; ++row) {
    // Row r starts at 46 + 17r, so row 4 starts at 114 and ends at 130.
    EXPECT_EQ(I::control_point_row_start(row), 46 + 17 * row);
    EXPECT_EQ(I::control_point_row_end(row), 62 + 17 * row);
    EXPECT_EQ(registry.at(I::control_point_row_start(row)).def().uu.id, 67 + 7 * row);
    EXPECT_EQ(registry.at(I::control_point_row_end(row)).def().uu.id, 83 + 7 * row);
    for (int column = 0; column < 5; ++column) {
      for (int axis = 0; axis < 3; ++axis) {
        const int index = I::control_point(row, column, axis);
        EXPECT_EQ(index, 47 + 17 * row + 3 * column + axis);
        EXPECT_EQ(registry.at(index).def().uu.id, 68 + 17 * row + 3 * column + axis);
      }
    }
  }
  // 47 + 17·4 + 3·4 + 2 = 129, the last coordinate. Its name counts rows and points from 1.
  EXPECT_EQ(I::control_point(4, 4, 2), 129);
  EXPECT_EQ(registry.at(129).def().uu.id, 150);
  EXPECT_EQ(registry.at(129).name(), "R5-P5 Position Z");
  // 47 + 17·2 + 3·3 + 1 = 91.
  EXPECT_EQ(I::control_point(2, 3, 1), 91);
}

}  // namespace
