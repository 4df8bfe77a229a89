// Every header of our host API declarations compiles on its own terms, carries
// the host's numbers, and keeps the layouts both sides of the boundary rely on.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>
#include <vector>

#include "sdk/aegp_basic.h"
#include "sdk/aegp_camera_suite.h"
#include "sdk/aegp_comp_suite.h"
#include "sdk/aegp_dynamic_stream_suite.h"
#include "sdk/aegp_effect_suite.h"
#include "sdk/aegp_footage_suite.h"
#include "sdk/aegp_item_suite.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_light_suite.h"
#include "sdk/aegp_persistent_data_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"
#include "sdk/aegp_utility_suite.h"
#include "sdk/aegp_world_suite.h"
#include "sdk/drawbot_suites.h"
#include "sdk/pf_adv_app_suite.h"
#include "sdk/pf_ansi_suite.h"
#include "sdk/pf_arb.h"
#include "sdk/pf_basic.h"
#include "sdk/pf_custom_ui.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_effect_custom_ui_suite.h"
#include "sdk/pf_event.h"
#include "sdk/pf_fill_matte_suite.h"
#include "sdk/pf_param_change.h"
#include "sdk/pf_param_utils_suite.h"
#include "sdk/pf_params.h"
#include "sdk/pf_smart_render.h"
#include "sdk/pf_world.h"
#include "sdk/pf_world_transform_suite.h"
#include "sdk/plugin_resource.h"
#include "sdk/sp_basic.h"

namespace {

// Records and suites cross the boundary as plain C data: the host fills them
// field by field and the effect reads them the same way.
template <typename... T>
constexpr bool all_plain() {
  // A fold over &&, true only when every listed type is both standard layout and trivial. Such a
  // type has no user-provided constructors, no virtual members and a single access level for its
  // data, so its bytes can be written and read as a C struct.
  return ((std::is_standard_layout_v<T> && std::is_trivial_v<T>)&&...);
}
// Because this is a static_assert, a listed record or suite that gains a constructor or a virtual
// member breaks the build rather than a test run.
static_assert(
    all_plain<A_Time, A_Ratio, A_Matrix4, PF_FixedPoint, AEGP_StreamVal, PF_EventExtra,
              PF_PreRenderExtra, PF_PreRenderInput, PF_PreRenderOutput, PF_CheckoutResult,
              PF_SmartRenderExtra, PF_SmartRenderInput, PF_UserChangedParamExtra, PF_State,
              PF_UtilCallbacks, DRAWBOT_ColorRGBA, DRAWBOT_RectF32, AEGP_PFInterfaceSuite1,
              AEGP_LayerSuite5, AEGP_LayerSuite11, AEGP_StreamSuite7, AEGP_CompSuite11,
              AEGP_ItemSuite9, AEGP_FootageSuite5, AEGP_CameraSuite2, AEGP_LightSuite2,
              AEGP_EffectSuite3, AEGP_DynamicStreamSuite2, AEGP_WorldSuite2, AEGP_WorldSuite3,
              PF_WorldTransformSuite1, PF_FillMatteSuite2, PF_AdvAppSuite2, PF_ParamUtilsSuite3,
              PF_EffectCustomUISuite1, DRAWBOT_DrawSuite1, DRAWBOT_SupplierSuite1,
              DRAWBOT_PathSuite1, DRAWBOT_SurfaceSuite1>());

// Pairs a constant's spelling with its value and the number it must have.
struct Number {
  const char* name;
  long long value;
  long long expected;
};
// Stringizing the constant puts its name in the failure message, and casting to long long lets
// enumerators, flag masks and sizeof results compare as one type.
#define NUMBER(constant, expected) \
  Number { #constant, static_cast < long long>(constant), expected }

void expect_numbers(std::initializer_list<Number> numbers) {
  // One EXPECT per entry, so every mismatch in a list is reported, not only the first.
  for (const Number& n : numbers) EXPECT_EQ(n.value, n.expected) << n.name;
}

// Each value must equal the host's own number for that constant; a mismatch would make the two
// sides read a command, event or flag differently.
TEST(SdkNumbers, CommandsAndTheirRecords) {
  expect_numbers({
      NUMBER(PF_Cmd_USER_CHANGED_PARAM, 13),
      NUMBER(PF_Cmd_UPDATE_PARAMS_UI, 14),
      NUMBER(PF_Cmd_EVENT, 15),
      NUMBER(PF_Cmd_SMART_PRE_RENDER, 23),
      NUMBER(PF_Cmd_SMART_RENDER, 24),
      NUMBER(PF_Window_COMP, 0),
      NUMBER(PF_Window_LAYER, 1),
      NUMBER(PF_Window_EFFECT, 2),
      NUMBER(PF_Event_DO_CLICK, 2),
      NUMBER(PF_Event_DRAG, 3),
      NUMBER(PF_Event_DRAW, 4),
      NUMBER(PF_EA_CONTROL, 2),
      NUMBER(PF_Mod_CMD_CTRL_KEY, 0x0100),
      NUMBER(PF_Mod_SHIFT_KEY, 0x0200),
      NUMBER(PF_Mod_OPT_ALT_KEY, 0x0800),
      NUMBER(PF_EO_HANDLED_EVENT, 1),
      NUMBER(PF_ChannelMask_ARGB, 15),
      NUMBER(PF_ChangeFlag_CHANGED_VALUE, 1),
      NUMBER(PF_PUI_DISABLED, 0x20),
      NUMBER(PF_ParamFlag_COLLAPSE_TWIRLY, 0x20),
      NUMBER(PF_OutFlag_DISPLAY_ERROR_MESSAGE, 0x100),
      NUMBER(PF_MF_Alpha_PREMUL, 0),
      NUMBER(PF_Quality_HI, 1),
      NUMBER(DRAWBOT_PixelLayout_32BGRA_Straight, 6),
      NUMBER(DRAWBOT_AntiAliasPolicy_None, 0),
  });
}

// Stream, object, light, camera and world kinds passed in calls to the host's suites are checked
// against their fixed numbers in the same way.
TEST(SdkNumbers, ProjectObjectKindsAndStreams) {
  expect_numbers({
      NUMBER(AEGP_LayerStream_SCALE, 2),
      NUMBER(AEGP_LayerStream_ROTATION, 3),
      NUMBER(AEGP_LayerStream_ZOOM, 11),
      NUMBER(AEGP_LayerStream_FOCUS_DISTANCE, 13),
      NUMBER(AEGP_LayerStream_BLUR_LEVEL, 15),
      NUMBER(AEGP_LayerStream_INTENSITY, 16),
      NUMBER(AEGP_LayerStream_COLOR, 17),
      NUMBER(AEGP_LayerStream_CONE_ANGLE, 18),
      NUMBER(AEGP_LayerStream_CONE_FEATHER, 19),
      NUMBER(AEGP_LayerStream_SHADOW_DARKNESS, 20),
      NUMBER(AEGP_LayerStream_SHADOW_DIFFUSION, 21),
      NUMBER(AEGP_LayerStream_CASTS_SHADOWS, 28),
      NUMBER(AEGP_ObjectType_LIGHT, 1),
      NUMBER(AEGP_LightType_PARALLEL, 0),
      NUMBER(AEGP_LightType_SPOT, 1),
      NUMBER(AEGP_LightType_POINT, 2),
      NUMBER(AEGP_LightType_AMBIENT, 3),
      NUMBER(AEGP_CameraType_ORTHOGRAPHIC, 1),
      NUMBER(AEGP_WorldType_8, 1),
      NUMBER(AEGP_WorldType_16, 2),
      NUMBER(AEGP_WorldType_32, 3),
      NUMBER(AEGP_FootageSignature_SOLID, 0x536F6C69),
  });
}

// Numbers we chose for kinds the host leaves unnumbered must still tell the
// kinds apart.
TEST(SdkNumbers, ChosenKindsAreDistinct) {
  // Each inner list is one family of kinds; no two kinds within a family may share a number,
  // though values may repeat across families.
  const std::vector<std::vector<long long>> families = {
      {AEGP_ObjectType_AV, AEGP_ObjectType_LIGHT, AEGP_ObjectType_CAMERA, AEGP_ObjectType_TEXT,
       AEGP_ObjectType_SHAPE},
      {AEGP_ItemType_NONE, AEGP_ItemType_FOLDER, AEGP_ItemType_COMP, AEGP_ItemType_FOOTAGE},
      {AEGP_StreamType_NO_DATA, AEGP_StreamType_OneD, AEGP_StreamType_TwoD, AEGP_StreamType_ThreeD,
       AEGP_StreamType_COLOR},
      {AEGP_LayerStream_ANCHORPOINT, AEGP_LayerStream_POSITION, AEGP_LayerStream_SCALE,
       AEGP_LayerStream_ROTATION, AEGP_LayerStream_OPACITY, AEGP_LayerStream_ORIENTATION,
       AEGP_LayerStream_ROTATE_X, AEGP_LayerStream_ROTATE_Y, AEGP_LayerStream_ZOOM,
       AEGP_LayerStream_FOCUS_DISTANCE, AEGP_LayerStream_BLUR_LEVEL, AEGP_LayerStream_INTENSITY,
       AEGP_LayerStream_COLOR, AEGP_LayerStream_CONE_ANGLE, AEGP_LayerStream_CONE_FEATHER,
       AEGP_LayerStream_SHADOW_DARKNESS, AEGP_LayerStream_SHADOW_DIFFUSION,
       AEGP_LayerStream_CASTS_SHADOWS},
      {PF_Event_NEW_CONTEXT, PF_Event_ACTIVATE, PF_Event_DO_CLICK, PF_Event_DRAG, PF_Event_DRAW,
       PF_Event_DEACTIVATE, PF_Event_CLOSE_CONTEXT, PF_Event_IDLE, PF_Event_ADJUST_CURSOR,
       PF_Event_KEYDOWN, PF_Event_MOUSE_EXITED},
  };
  // A set drops duplicates, so its size equals the list's only when all numbers differ: five
  // object kinds with two sharing a value give a set of four. Families have no names, so the first
  // kind's value identifies which family failed.
  for (const auto& kinds : families)
    EXPECT_EQ(std::set<long long>(kinds.begin(), kinds.end()).size(), kinds.size())
        << "first kind " << kinds.front();
}

// A suite with two versions, such as the layer suite at 5 and 11 or the world suite at 2 and 3,
// keeps one name and differs only by version.
TEST(SdkSuites, NamesAndVersions) {
  const struct {
    const char* name;
    const char* expected_name;
    std::int32_t version;
    std::int32_t expected_version;
  } suites[] = {
      {kAEGPPFInterfaceSuite, "AEGP PF Interface Suite", kAEGPPFInterfaceSuiteVersion1, 1},
      {kAEGPLayerSuite, "AEGP Layer Suite", kAEGPLayerSuiteVersion5, 5},
      {kAEGPLayerSuite, "AEGP Layer Suite", kAEGPLayerSuiteVersion11, 11},
      {kAEGPStreamSuite, "AEGP Stream Suite", kAEGPStreamSuiteVersion7, 7},
      {kAEGPCompSuite, "AEGP Comp Suite", kAEGPCompSuiteVersion11, 11},
      {kAEGPItemSuite, "AEGP Item Suite", kAEGPItemSuiteVersion9, 9},
      {kAEGPFootageSuite, "AEGP Footage Suite", kAEGPFootageSuiteVersion5, 5},
      {kAEGPCameraSuite, "AEGP Camera Suite", kAEGPCameraSuiteVersion2, 2},
      {kAEGPLightSuite, "AEGP Light Suite", kAEGPLightSuiteVersion2, 2},
      {kAEGPEffectSuite, "AEGP Effect Suite", kAEGPEffectSuiteVersion3, 3},
      {kAEGPDynamicStreamSuite, "AEGP Dynamic Stream Suite", kAEGPDynamicStreamSuiteVersion2, 2},
      {kAEGPWorldSuite, "AEGP World Suite", kAEGPWorldSuiteVersion2, 2},
      {kAEGPWorldSuite, "AEGP World Suite", kAEGPWorldSuiteVersion3, 3},
      {kAEGPUtilitySuite, "AEGP Utility Suite", kAEGPUtilitySuiteVersion11, 11},
      {kAEGPPersistentDataSuite, "AEGP Persistent Data Suite", kAEGPPersistentDataSuiteVersion3, 3},
      {kPFWorldTransformSuite, "PF World Transform Suite", kPFWorldTransformSuiteVersion1, 1},
      {kPFFillMatteSuite, "PF Fill Matte Suite", kPFFillMatteSuiteVersion2, 2},
      {kPFAdvAppSuite, "PF AE Adv App Suite", kPFAdvAppSuiteVersion2, 2},
      {kPFParamUtilsSuite, "PF Param Utils Suite", kPFParamUtilsSuiteVersion3, 3},
      {kPFEffectCustomUISuite, "PF Effect Custom UI Suite", kPFEffectCustomUISuiteVersion1, 1},
      {kPFANSISuite, "PF ANSI Suite", kPFANSISuiteVersion1, 1},
      {kDRAWBOTDrawSuite, "DRAWBOT Draw Suite", kDRAWBOTDrawSuiteVersion1, 1},
      {kDRAWBOTSupplierSuite, "DRAWBOT Supplier Suite", kDRAWBOTSupplierSuiteVersion1, 1},
      {kDRAWBOTSurfaceSuite, "DRAWBOT Surface Suite", kDRAWBOTSurfaceSuiteVersion1, 1},
      {kDRAWBOTPathSuite, "DRAWBOT Path Suite", kDRAWBOTPathSuiteVersion1, 1},
  };
  for (const auto& s : suites) {
    // EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(s.name, s.expected_name);
    EXPECT_EQ(s.version, s.expected_version) << s.expected_name;
  }
}

// Fixed sizes of the records both sides copy and index. The last entry requires A_intptr_t to be
// as wide as a pointer, so each continue_refcon slot can hold an address.
TEST(SdkLayouts, SizesBothSidesRelyOn) {
  expect_numbers({
      NUMBER(sizeof(A_Matrix4), 16 * sizeof(double)),
      NUMBER(sizeof(A_Time), 8),
      NUMBER(sizeof(PF_FixedPoint), 8),
      NUMBER(sizeof(AEGP_ColorVal), 4 * sizeof(double)),
      NUMBER(sizeof(AEGP_ThreeDVal), 3 * sizeof(double)),
      NUMBER(sizeof(AEGP_StreamVal), 4 * sizeof(double)),
      NUMBER(sizeof(DRAWBOT_ColorRGBA), 4 * sizeof(float)),
      NUMBER(sizeof(DRAWBOT_RectF32), 4 * sizeof(float)),
      // The editor keeps window coordinates and cell codes in the slots.
      NUMBER(sizeof(PF_DoClickEventInfo::continue_refcon) / sizeof(A_intptr_t), 4),
      NUMBER(sizeof(A_intptr_t), sizeof(void*)),
  });
}

}  // namespace
