/*
 * Checks the full 214-parameter set that make_command_table's PARAMS_SETUP handler declares. The
 * set is compared with a golden table, the EffectParamIndex constants with each parameter's disk
 * id, and the group placement with each group's sort key. params_setup always calls begin_setup
 * before dispatching, so repeated set-ups on one host are compared as fresh lists. Refusal cases
 * inject a failure at one add_param call and check that set-up stops there: num_params stays 0 and
 * no custom UI is registered. After begin_setup releases the defaults the host accepted, no grid
 * handle may stay live. Printing checks read the registry through params_to_json in user units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/effect/param_printer.h"
#include "host/host_services.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/params/control_point_params.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/grid/grid_handle_ops.h"
#include "plugin/params/parameter_group.h"
#include "support/golden_param_table.h"
#include "support/table_entry.h"

namespace {

using I = EffectParamIndex;
using fxhost::HostServices;

// The set-up as the host makes it: it forgets any earlier list first.
PF_Err params_setup(HostServices& host, const CommandTable& table) {
  // Clearing first lets a second set-up on the same host be compared against the golden table on
  // its own.
  host.params().begin_setup();
  return host.call(entry_of(table), PF_Cmd_PARAMS_SETUP).err;
}

// Uses the plugin's own command table.
PF_Err params_setup(HostServices& host) { return params_setup(host, make_command_table()); }

// Runs a caller-supplied group list so tests can reorder groups, while the declared count stays
// I::kCount, 214.
PF_Err params_setup(HostServices& host, tolvek::ParameterGroupList groups) {
  CommandTable table;
  table.add(PF_Cmd_PARAMS_SETUP, make_params_setup_handler(std::move(groups), I::kCount));
  return params_setup(host, table);
}

TEST(ParameterSet, MatchesThePublishedTableFieldByField) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  // The 214 includes index 0, I::kInputLayer.
  EXPECT_EQ(host.out_data().num_params, 214);
  EXPECT_EQ(host.params().verify_setup(host.out_data().num_params), PF_Err_NONE)
      << host.params().error();
  expect_params_match_golden(host.params());
}

TEST(ParameterSet, RegistersTheCustomInterfaceAfterTheLastParameter) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  const auto& registrations = host.params().ui_registrations();
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].info.events, 7);
  // param_count 214 shows register_ui is called only once all 214 parameters are in the registry.
  EXPECT_EQ(registrations[0].param_count, 214u);
}

// One table, two set-ups: the second still matches the golden table and only one UI registration
// remains.
TEST(ParameterSet, EverySetUpDeclaresTheSameSet) {
  HostServices host;
  const CommandTable table = make_command_table();
  ASSERT_EQ(params_setup(host, table), PF_Err_NONE);
  ASSERT_EQ(params_setup(host, table), PF_Err_NONE);
  expect_params_match_golden(host.params());
  EXPECT_EQ(host.params().ui_registrations().size(), 1u);
}

TEST(ParameterSet, PrintsInUserUnits) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  const nlohmann::ordered_json list = fxhost::params_to_json(host.params());
  ASSERT_EQ(list.size(), 214u);
  // Rows is a fixed slider whose 16.16 values print as decimals: default 2.0, range 1 to 20.
  EXPECT_EQ(list[I::kRows].dump(),
            R"({"index":3,"name":"Rows","type":"FIX_SLIDER","id":3,"flags":102,"ui_flags":0,)"
            R"("valid_min":1.0,"valid_max":20.0,"slider_min":1.0,"slider_max":20.0,)"
            R"("default":2.0,"precision":0,"display_flags":0})");
  EXPECT_EQ(list[I::kTolerance]["default"].dump(), "0.05");
  EXPECT_EQ(list[I::control_point(0, 0, 0)]["default"].dump(), "0.000143");
  EXPECT_EQ(list[I::kGridColor]["default"].dump(), "[255,255,0,255]");
  // Popup choices print as a JSON array of names.
  EXPECT_EQ(list[I::kUseLayers]["choices"].dump(),
            R"j(["RGB(Luma)","Red","Green","Blue","Alpha"])j");
  // The custom UI prints on its own, with its event mask and the parameter count at registration.
  EXPECT_EQ(fxhost::custom_ui_to_json(host.params()).dump(),
            R"({"events":7,"after_param_count":214})");
}

TEST(ParameterSet, GroupKeysInListOrder) {
  std::vector<std::int32_t> keys;
  for (const tolvek::ECWParameterGroup& group : make_parameter_groups())
    keys.push_back(group.sort_key());
  // There are fourteen groups. Each key is the index where that group's first parameter lands,
  // e.g. 2 for Grid and 129 for Material Properties, as the group-start checks below confirm. Keys
  // rise except for three entries sharing 142 at positions 7 to 9.
  EXPECT_EQ(keys, (std::vector<std::int32_t>{1, 2, 7, 21, 42, 129, 138, 142, 142, 142, 159, 174,
                                             181, 214}));
}

// An expected group start: the registry index and the label it must carry.
struct GroupStart {
  int index;
  const char* label;
};

// Checks that each listed index holds a GROUP_START with that name. The index is streamed so a
// failure says which one.
void expect_group_starts(const fxhost::ParamRegistry& registry,
                         const std::vector<GroupStart>& starts) {
  for (const GroupStart& start : starts) {
    EXPECT_EQ(registry.at(start.index).name(), start.label) << start.index;
    EXPECT_EQ(registry.at(start.index).def().param_type, PF_Param_GROUP_START) << start.index;
  }
}

TEST(ParameterSet, EqualKeysFollowListOrder) {
  // Entries 8 to 10 (positions 7 to 9) share one key.
  tolvek::ParameterGroupList reordered = make_parameter_groups();
  // rotate moves position 9 to position 7, so the equal-key trio (7,8,9) becomes (9,7,8).
  // Reflection Mapping now starts at 142. Its 4 slots put Displacement Mapping at 146, whose 8
  // slots put Contour at 154. Contour's 5 slots end at 158, before Render Quality at 159.
  std::rotate(reordered.begin() + 7, reordered.begin() + 9, reordered.begin() + 10);
  HostServices host;
  ASSERT_EQ(params_setup(host, reordered), PF_Err_NONE);
  expect_group_starts(host.params(), {{142, "Reflection Mapping"},
                                      {146, "Displacement Mapping"},
                                      {154, "Contour"},
                                      {159, "Render Quality"}});
}

TEST(ParameterSet, ListOrderMattersOnlyAmongEqualKeys) {
  tolvek::ParameterGroupList reversed = make_parameter_groups();
  // Reversal cannot move groups with distinct keys, because sorting restores them. Only the 142
  // trio comes out reversed: Reflection (4 slots), Contour (5) at 146, Displacement (8) at 151,
  // still ending at 158.
  std::reverse(reversed.begin(), reversed.end());
  HostServices host;
  ASSERT_EQ(params_setup(host, reversed), PF_Err_NONE);
  expect_group_starts(host.params(), {{2, "Grid"},
                                      {129, "Material Properties"},
                                      {142, "Reflection Mapping"},
                                      {146, "Contour"},
                                      {151, "Displacement Mapping"},
                                      {159, "Render Quality"},
                                      {181, "Generator"}});
  EXPECT_EQ(host.params().ui_registrations().at(0).param_count, 214u);
}

// One injected refusal: a label for test output, the 1-based add_param call to refuse, and the
// code the host answers with.
struct Refusal {
  const char* what;
  int call;  // the add_param call refused (1 = "About")
  PF_Err code;
};

// Lets gtest show a case by its label instead of raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class RefusedParameter : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedParameter, EndsSetUpWithTheHostsCode) {
  const Refusal& r = GetParam();
  HostServices host;
  // Here call n declares index n, e.g. call 3 is Rows at index 3 and call 213 the Generator group
  // end.
  host.params().fail_add_param_at(r.call, r.code);
  EXPECT_EQ(params_setup(host), r.code);
  EXPECT_EQ(host.out_data().num_params, 0) << "count left unset";
  EXPECT_EQ(host.params().add_calls(), static_cast<std::size_t>(r.call))
      << "nothing offered after the refusal";
  // After a refusal at call n the registry size equals n, the same as the number of calls made.
  EXPECT_EQ(host.params().size(), static_cast<std::size_t>(r.call)) << "earlier ones stay";
  EXPECT_TRUE(host.params().ui_registrations().empty());
  host.params().begin_setup();  // gives back the defaults the host accepted
  // With the accepted defaults released, a live handle here is one set-up made but neither handed
  // over nor disposed, such as the grid default when Mesh Distortion's call 5 is refused.
  EXPECT_EQ(host.handles().live_count(), 0u) << "no grid handle left behind";
  EXPECT_TRUE(host.log().violations().empty());
}

// The cases cover the first call, a fixed slider, the parameter with a grid handle, group ends, a
// control point, the Contour group start and the last call. The codes vary to show each one is
// passed through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedParameter,
    ::testing::Values(Refusal{"About", 1, PF_Err_OUT_OF_MEMORY},
                      Refusal{"Rows, a fixed-point slider", 3, PF_Err_INTERNAL_STRUCT_DAMAGED},
                      Refusal{"Mesh Distortion, with its grid handle", 5, PF_Err_OUT_OF_MEMORY},
                      Refusal{"end of Editing Controls, the 20th", 20, PF_Err_OUT_OF_MEMORY},
                      Refusal{"inside 2D Transform", 36, PF_Err_INVALID_INDEX},
                      Refusal{"a control point", 100, PF_Err_BAD_CALLBACK_PARAM},
                      Refusal{"Contour", 150, PF_Err_OUT_OF_MEMORY},
                      Refusal{"end of Generator, the last", 213, PF_Err_INVALID_CALLBACK}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      // Names each case call_N. The call numbers differ, so the names are unique.
      return "call_" + std::to_string(info.param.call);
    });

TEST(ParameterSet, RefusedCustomInterfaceEndsSetUpWithoutCount) {
  HostServices host;
  host.faults().arm("register_ui", PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(params_setup(host), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(host.out_data().num_params, 0);
  // register_ui comes after the last add_param, so all 214 definitions are already registered when
  // its refusal ends set-up without a count.
  EXPECT_EQ(host.params().size(), 214u);
}

// Each named index against the disk id of the parameter it must name.
struct NamedIndex {
  std::int32_t index;
  A_long id;
};

TEST(EffectParamIndex, NamesTheParameterItSays) {
  const std::vector<NamedIndex> table = {
      {I::kAbout, 48},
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
      {I::kBacksideControls, 30},
      {I::kBacksideLayer, 32},
      {I::kBacksideShade, 31},
      {I::kBacksideControlsEnd, 33},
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
      {I::kContourEnd, 1250},
      {I::kReflectionMapping, 1242},
      {I::kReflectionLayer, 1243},
      {I::kReflectionMappingMode, 1244},
      {I::kReflectionMappingEnd, 1245},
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
  // Take 214 parameters, minus index 0 and minus the 85 slots of the five control-point rows (5
  // rows of 15 values plus a start and end each, 75 + 10). That leaves 128 named entries.
  EXPECT_EQ(table.size(), 214u - 1 - 75 - 10);  // all but the input layer and the row block
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  // Each index is looked up in a real set-up and its disk id compared. The index is streamed to
  // identify failures.
  for (const NamedIndex& named : table)
    EXPECT_EQ(host.params().at(named.index).def().uu.id, named.id) << named.index;
  EXPECT_EQ(I::kInputLayer, 0);
  EXPECT_EQ(I::kCount, 214);
}

TEST(EffectParamIndex, ControlPointBlockFollowsRowColumnAndAxis) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  const fxhost::ParamRegistry& registry = host.params();
  for (int row = 0; row < 5; ++row) {
    // Each row takes 17 slots: a start at 43+17r, 15 values (5 columns by 3 axes) and an end at
    // 59+17r. Row 0 spans 43 to 59 and row 4 spans 111 to 127.
    EXPECT_EQ(I::control_point_row_start(row), 43 + 17 * row);
    EXPECT_EQ(I::control_point_row_end(row), 59 + 17 * row);
    EXPECT_EQ(registry.at(I::control_point_row_start(row)).def().uu.id, 67 + 7 * row);
    EXPECT_EQ(registry.at(I::control_point_row_end(row)).def().uu.id, 83 + 7 * row);
    for (int column = 0; column < 5; ++column) {
      for (int axis = 0; axis < 3; ++axis) {
        const int index = I::control_point(row, column, axis);
        // Worked case: row 2, column 1, axis 2 gives 44+34+3+2 = 83 and disk id 68+34+3+2 = 107,
        // as the checks after the loop confirm.
        EXPECT_EQ(index, 44 + 17 * row + 3 * column + axis);
        EXPECT_EQ(registry.at(index).def().uu.id, 68 + 17 * row + 3 * column + axis);
        // get_control_point_disk_ids returns one point's three axis ids, which must agree with the
        // declared ones.
        EXPECT_EQ(get_control_point_disk_ids(row, column)[axis], 68 + 17 * row + 3 * column + axis);
      }
    }
  }
  EXPECT_EQ(I::control_point(2, 1, 2), 83);
  EXPECT_EQ(registry.at(83).name(), "R3-P2 Position Z");
  EXPECT_EQ(registry.at(83).def().uu.id, 107);
  // The label counts rows and points from 1, so (2,1,2) reads R3-P2 Position Z.
  EXPECT_EQ(control_point_label(2, 1, 2), "R3-P2 Position Z");
}

TEST(ParameterSet, GridStartsAsTheDefaultGrid) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  // The declared default is a host handle. It must match a freshly built default grid byte for
  // byte, at the same size.
  const PF_Handle declared = host.params().at(I::kMeshDistortion).def().u.arb_d.dephault;
  PF_Handle fresh = nullptr;
  PF_InData in_data = host.in_data();
  new_default_grid_handle(&in_data, &fresh);
  const PF_UtilCallbacks& utils = *in_data.utils;
  const A_u_long size = utils.host_get_handle_size(fresh);
  ASSERT_EQ(utils.host_get_handle_size(declared), size);
  EXPECT_EQ(std::memcmp(*declared, *fresh, size), 0);
  // The fresh handle belongs to the test and is disposed here.
  utils.host_dispose_handle(fresh);
}

TEST(ParameterSet, ControlPointDefaultIsTheUnsetMarker) {
  HostServices host;
  ASSERT_EQ(params_setup(host), PF_Err_NONE);
  const PF_FloatSliderDef& x = host.params().at(I::control_point(4, 4, 0)).def().u.fs_d;
  // The default is exactly the unset marker. The value is only required to lie within
  // kControlPointUnsetTolerance of 0.000143, the number the printer shows.
  EXPECT_EQ(x.dephault, kControlPointUnsetMarker);
  EXPECT_NEAR(x.value, 0.000143, kControlPointUnsetTolerance);
}

}  // namespace
