// The composition's suites answer what the composition holds, called the way
// the effect calls them: acquired through the in-data's broker.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/composition/layer_streams.h"
#include "support/host_composition.h"
#include "support/named_case.h"

namespace {

using fxhost::Animated;
using fxhost::Layer;
using fxhost::LayerKind;
using fxhost::Property;

// Indices follow the order make_composition adds its layers, so layer(kPhoto) is the handle of the
// Photo layer; kSolid is 8, which is why the tests expect nine layers.
enum LayerIndex { kTitle, kBlob, kCameraOff, kCamera, kKey, kFill, kNested, kPhoto, kSolid };

// The composition's 1920 x 1080 size is not set here, so it comes from Composition's defaults;
// only its pixel aspect of 9/10 is changed. Each layer is built by make_layer against `comp` and
// then appended, and the returned reference is used before the next add.
fxhost::Composition make_composition() {
  fxhost::Composition comp;
  comp.pixel_aspect = {9, 10};
  auto add = [&comp](LayerKind kind, const char* name) -> Layer& {
    comp.layers.push_back(fxhost::make_layer(comp, kind, name));
    return comp.layers.back();
  };
  add(LayerKind::kText, "Title");
  add(LayerKind::kShape, "Blob");
  // A camera above the working one but switched off, so the search for the effect's camera must
  // pass over it.
  add(LayerKind::kCamera, "Camera Off").video = false;
  Layer& camera = add(LayerKind::kCamera, "Camera");
  camera.camera = fxhost::CameraKind::kOrthographic;
  camera.properties[Property::kZoom] = Animated({1500});
  camera.properties[Property::kFocusDistance] = Animated({1200});
  camera.properties[Property::kAperture] = Animated({35});
  camera.properties[Property::kBlurLevel] = Animated({80});
  Layer& key = add(LayerKind::kLight, "Key");
  key.light = AEGP_LightType_SPOT;
  // Keys at frames 0 and 10: reading at frame 4 expects 50 + (150 - 50) * 4 / 10 = 90, and reading
  // past frame 10 expects 150.
  key.properties[Property::kIntensity] = Animated::keyed({{0, {50}}, {10, {150}}});
  // Three components with no alpha; the colour stream read back expects alpha 1 in front of them.
  key.properties[Property::kColor] = Animated({1, 0.5, 0.25});
  key.properties[Property::kConeAngle] = Animated({60});
  key.properties[Property::kConeFeather] = Animated({20});
  key.properties[Property::kCastsShadows] = Animated({1});
  key.properties[Property::kShadowDarkness] = Animated({75});
  key.properties[Property::kShadowDiffusion] = Animated({12});
  Layer& fill = add(LayerKind::kLight, "Fill");
  // The ambient light gets no cone angle here, yet its cone-angle stream is expected to read 90,
  // which comes from what make_layer gives a light.
  fill.light = AEGP_LightType_AMBIENT;
  fill.video = false;
  Layer& nested = add(LayerKind::kPrecomp, "Nested");
  nested.width = 640;
  nested.height = 360;
  // A 2:1 aspect, unlike the composition's 9/10, so reading the precomposition's item proves it
  // answers its own aspect.
  nested.pixel_aspect = {2, 1};
  Layer& photo = add(LayerKind::kFootage, "Photo");
  photo.width = 800;
  photo.height = 600;
  Layer& solid = add(LayerKind::kSolid, "Solid");
  solid.width = 100;
  solid.height = 100;
  // The effect sits on Photo: AEGP_GetEffectLayer must answer this layer, and the stream test's
  // position and rotation are read from it.
  comp.effect_layer = kPhoto;
  return comp;
}

class CompositionSuites : public ::testing::Test {
 protected:
  // The body runs after every member is built, so the suites are acquired first and the
  // composition is swapped in afterwards; each test starts from a fresh composition.
  CompositionSuites() { host.composition.set_composition(make_composition()); }
  AEGP_LayerH layer(int index) { return host.composition.layer_handle(index); }

  InProcessComposition host;
  // Members are built in declaration order: `in` needs `host` already built, and every
  // AcquiredSuite below needs `in`, so they cannot be moved above these lines.
  PF_InData in = host.services.in_data();
  AcquiredSuite<AEGP_PFInterfaceSuite1> pf{in, kAEGPPFInterfaceSuite,
                                           kAEGPPFInterfaceSuiteVersion1};
  // Two versions of the layer suite: version 5 serves AEGP_IsLayerVideoReallyOn and
  // AEGP_GetLayerSourceItem in the tests, version 11 the rest.
  AcquiredSuite<AEGP_LayerSuite5> layers5{in, kAEGPLayerSuite, kAEGPLayerSuiteVersion5};
  AcquiredSuite<AEGP_LayerSuite11> layers{in, kAEGPLayerSuite, kAEGPLayerSuiteVersion11};
  AcquiredSuite<AEGP_CompSuite11> comps{in, kAEGPCompSuite, kAEGPCompSuiteVersion11};
  AcquiredSuite<AEGP_ItemSuite9> items{in, kAEGPItemSuite, kAEGPItemSuiteVersion9};
  AcquiredSuite<AEGP_FootageSuite5> footage{in, kAEGPFootageSuite, kAEGPFootageSuiteVersion5};
  AcquiredSuite<AEGP_CameraSuite2> cameras{in, kAEGPCameraSuite, kAEGPCameraSuiteVersion2};
  AcquiredSuite<AEGP_LightSuite2> lights{in, kAEGPLightSuite, kAEGPLightSuiteVersion2};
  AcquiredSuite<AEGP_StreamSuite7> streams{in, kAEGPStreamSuite, kAEGPStreamSuiteVersion7};
  AcquiredSuite<AEGP_EffectSuite3> effects{in, kAEGPEffectSuite, kAEGPEffectSuiteVersion3};
  AcquiredSuite<AEGP_DynamicStreamSuite2> dynamic{in, kAEGPDynamicStreamSuite,
                                                  kAEGPDynamicStreamSuiteVersion2};
};

// Walks the chain the effect walks: its layer, that layer's composition, the composition's item,
// then the item's type, size and aspect.
TEST_F(CompositionSuites, TheEffectsLayerLeadsToItsComposition) {
  AEGP_LayerH effect_layer = nullptr;
  ASSERT_EQ(pf->AEGP_GetEffectLayer(in.effect_ref, &effect_layer), PF_Err_NONE);
  EXPECT_EQ(effect_layer, layer(kPhoto));
  AEGP_CompH comp = nullptr;
  ASSERT_EQ(layers->AEGP_GetLayerParentComp(effect_layer, &comp), PF_Err_NONE);
  AEGP_ItemH item = nullptr;
  ASSERT_EQ(comps->AEGP_GetItemFromComp(comp, &item), PF_Err_NONE);
  AEGP_ItemType type;
  A_long width = 0, height = 0;
  A_Ratio aspect{};
  ASSERT_EQ(items->AEGP_GetItemType(item, &type), PF_Err_NONE);
  ASSERT_EQ(items->AEGP_GetItemDimensions(item, &width, &height), PF_Err_NONE);
  ASSERT_EQ(items->AEGP_GetItemPixelAspectRatio(item, &aspect), PF_Err_NONE);
  EXPECT_EQ(type, AEGP_ItemType_COMP);
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  EXPECT_EQ(aspect.num, 9);
  EXPECT_EQ(aspect.den, 10u);

  A_long count = 0;
  ASSERT_EQ(layers->AEGP_GetCompNumLayers(comp, &count), PF_Err_NONE);
  EXPECT_EQ(count, 9);
  // 0 and 8 are the first and last layers; 9 and -1 are out of range and must still answer
  // PF_Err_NONE with a null layer. `at` is preset to 1, so a call that writes nothing fails.
  for (A_long i : {0, 8, 9, -1}) {
    AEGP_LayerH at = reinterpret_cast<AEGP_LayerH>(1);
    ASSERT_EQ(layers->AEGP_GetCompLayerByIndex(comp, i, &at), PF_Err_NONE);
    EXPECT_EQ(at, i >= 0 && i < 9 ? layer(i) : nullptr) << i;
  }
  A_Time time{};
  // Frame 12 at 25 per second comes back unchanged: the effect's time and the composition's time
  // coincide here.
  ASSERT_EQ(pf->AEGP_ConvertEffectToCompTime(in.effect_ref, 12, 25, &time), PF_Err_NONE);
  EXPECT_EQ(time.value, 12);
  EXPECT_EQ(time.scale, 25u);
  // None of the calls above may log a broken rule.
  EXPECT_TRUE(host.services.log().violations().empty());
}

// What every kind of layer says of itself and of its source.
struct LayerFacts {
  std::string name;
  int layer;
  // The object type and video switch are asked of every layer; the fields below them count only
  // when `has_source`, and the signature only when `has_footage`.
  AEGP_ObjectType object_type;
  bool has_source;
  AEGP_ItemType item_type;
  A_long width, height;
  A_long aspect_num;
  bool has_footage;
  AEGP_FootageSignature signature;
  bool video;
};

class LayerKinds : public CompositionSuites, public ::testing::WithParamInterface<LayerFacts> {};

TEST_P(LayerKinds, AnswerTheirTypeSourceAndSwitch) {
  const LayerFacts& c = GetParam();
  AEGP_ObjectType object_type;
  ASSERT_EQ(layers->AEGP_GetLayerObjectType(layer(c.layer), &object_type), PF_Err_NONE);
  EXPECT_EQ(object_type, c.object_type);
  // Preset to 7, so the check only passes if the suite writes exactly 1 or 0.
  A_Boolean on = 7;
  ASSERT_EQ(layers5->AEGP_IsLayerVideoReallyOn(layer(c.layer), &on), PF_Err_NONE);
  EXPECT_EQ(on, c.video ? 1 : 0);

  // Preset to a non-null value, so a sourceless layer passes only if null is actually written.
  AEGP_ItemH source = reinterpret_cast<AEGP_ItemH>(1);
  ASSERT_EQ(layers5->AEGP_GetLayerSourceItem(layer(c.layer), &source), PF_Err_NONE);
  ASSERT_EQ(source != nullptr, c.has_source);
  // Text, shape, camera and light layers have no source item and end the test here.
  if (!source) return;
  AEGP_ItemType type;
  A_long width = 0, height = 0;
  A_Ratio aspect{};
  ASSERT_EQ(items->AEGP_GetItemType(source, &type), PF_Err_NONE);
  ASSERT_EQ(items->AEGP_GetItemDimensions(source, &width, &height), PF_Err_NONE);
  ASSERT_EQ(items->AEGP_GetItemPixelAspectRatio(source, &aspect), PF_Err_NONE);
  EXPECT_EQ(type, c.item_type);
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
  EXPECT_EQ(aspect.num, c.aspect_num);

  AEGP_FootageH main = nullptr;
  // Not asserted as success: a precomposition's item has no main footage and must answer an error,
  // while footage and solids must succeed.
  const A_Err err = footage->AEGP_GetMainFootageFromItem(source, &main);
  ASSERT_EQ(err == PF_Err_NONE, c.has_footage) << err;
  if (!c.has_footage) return;
  // Preset so the check fails if nothing is written, since kNone need not equal 1.
  AEGP_FootageSignature signature = 1;
  ASSERT_EQ(footage->AEGP_GetFootageSignature(main, &signature), PF_Err_NONE);
  EXPECT_EQ(signature, c.signature);
}

// Also fills the cases without footage, where the signature is never compared.
constexpr auto kNone = AEGP_FootageSignature_NONE;

// The solid is the only case whose footage answers a signature other than none; the switched-off
// camera is the only one whose video is off.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerKinds,
    ::testing::Values(
        LayerFacts{"text", kTitle, AEGP_ObjectType_TEXT, false, {}, 0, 0, 0, false, kNone, true},
        LayerFacts{"shape", kBlob, AEGP_ObjectType_SHAPE, false, {}, 0, 0, 0, false, kNone, true},
        LayerFacts{"camera_switched_off",
                   kCameraOff,
                   AEGP_ObjectType_CAMERA,
                   false,
                   {},
                   0,
                   0,
                   0,
                   false,
                   kNone,
                   false},
        LayerFacts{"light", kKey, AEGP_ObjectType_LIGHT, false, {}, 0, 0, 0, false, kNone, true},
        LayerFacts{"precomposition", kNested, AEGP_ObjectType_AV, true, AEGP_ItemType_COMP, 640,
                   360, 2, false, kNone, true},
        LayerFacts{"footage", kPhoto, AEGP_ObjectType_AV, true, AEGP_ItemType_FOOTAGE, 800, 600, 1,
                   true, kNone, true},
        LayerFacts{"solid", kSolid, AEGP_ObjectType_AV, true, AEGP_ItemType_FOOTAGE, 100, 100, 1,
                   true, AEGP_FootageSignature_SOLID, true}),
    CaseName());

// "Camera Off" is above "Camera" but its video is off, so "Camera" is the answer; once that is
// switched off too, the call still succeeds and answers null.
TEST_F(CompositionSuites, TheEffectsCameraIsTheTopmostSwitchedOn) {
  const A_Time time{0, 25};
  AEGP_LayerH camera = nullptr;
  ASSERT_EQ(pf->AEGP_GetEffectCamera(in.effect_ref, &time, &camera), PF_Err_NONE);
  EXPECT_EQ(camera, layer(kCamera));
  AEGP_CameraType type = AEGP_CameraType_PERSPECTIVE;
  ASSERT_EQ(cameras->AEGP_GetCameraType(camera, &type), PF_Err_NONE);
  EXPECT_EQ(type, AEGP_CameraType_ORTHOGRAPHIC);
  // A light is not a camera, so asking its camera type is refused.
  EXPECT_EQ(cameras->AEGP_GetCameraType(layer(kKey), &type), PF_Err_BAD_CALLBACK_PARAM);

  // edit changes the composition in place; the layer handles taken before stay valid for the
  // second call.
  host.composition.edit([](fxhost::Composition& c) { c.layers[kCamera].video = false; });
  ASSERT_EQ(pf->AEGP_GetEffectCamera(in.effect_ref, &time, &camera), PF_Err_NONE);
  EXPECT_EQ(camera, nullptr);
}

// Streams read as the camera and light adaptors read them: at a composition
// time, after expressions.
struct StreamRead {
  std::string name;
  int layer;
  A_long stream;
  A_Time time;
  AEGP_StreamType type;
  // For a one-dimensional stream only the first entry counts; for a colour, alpha then red, green,
  // blue; for three dimensions, x, y, z and a zero.
  std::array<double, 4> expected;  // one value, three, or alpha and colour
};

class LayerStreamValues : public CompositionSuites,
                          public ::testing::WithParamInterface<StreamRead> {};

TEST_P(LayerStreamValues, AreTheCompositionsValuesAtThatTime) {
  const StreamRead& c = GetParam();
  AEGP_StreamVal value{};
  AEGP_StreamType type = AEGP_StreamType_NO_DATA;
  // `false` asks for the value after expressions, and the time is read as composition time.
  ASSERT_EQ(
      streams->AEGP_GetLayerStreamValue(layer(c.layer), AEGP_LayerStream(c.stream),
                                        AEGP_LTimeMode_CompTime, &c.time, false, &value, &type),
      PF_Err_NONE);
  EXPECT_EQ(type, c.type);
  switch (c.type) {
    case AEGP_StreamType_OneD:
      EXPECT_DOUBLE_EQ(value.one_d, c.expected[0]);
      break;
    case AEGP_StreamType_COLOR:
      // Compared in the struct's own order, alpha first, to match `expected`.
      EXPECT_EQ((std::array<double, 4>{value.color.alpha, value.color.red, value.color.green,
                                       value.color.blue}),
                c.expected);
      break;
    // Covers the three-dimensional streams; the fourth entry is compared against 0.
    default:
      EXPECT_EQ((std::array<double, 4>{value.three_d.x, value.three_d.y, value.three_d.z, 0}),
                c.expected);
  }
}

// Frame 0 at 25 per second, the time most reads use.
constexpr A_Time kStart{0, 25};
constexpr auto kOne = AEGP_StreamType_OneD;

// Position is expected at the centre of the 1920 x 1080 composition, and the intensity read at 2 s
// (frame 50) lies past the last key, at frame 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerStreamValues,
    ::testing::Values(
        StreamRead{"zoom", kCamera, AEGP_LayerStream_ZOOM, kStart, kOne, {1500}},
        StreamRead{
            "focus_distance", kCamera, AEGP_LayerStream_FOCUS_DISTANCE, kStart, kOne, {1200}},
        StreamRead{"aperture", kCamera, fxhost::kLayerStreamAperture, kStart, kOne, {35}},
        StreamRead{"blur_level", kCamera, AEGP_LayerStream_BLUR_LEVEL, kStart, kOne, {80}},
        StreamRead{
            "intensity_at_its_first_key", kKey, AEGP_LayerStream_INTENSITY, kStart, kOne, {50}},
        // Frame 4 of 25 per second is 0.16 s; the same instant on a clock of 100.
        StreamRead{
            "intensity_between_keys", kKey, AEGP_LayerStream_INTENSITY, {16, 100}, kOne, {90}},
        StreamRead{"intensity_after_the_last_key",
                   kKey,
                   AEGP_LayerStream_INTENSITY,
                   {50, 25},
                   kOne,
                   {150}},
        StreamRead{"colour_is_opaque",
                   kKey,
                   AEGP_LayerStream_COLOR,
                   kStart,
                   AEGP_StreamType_COLOR,
                   {1, 1, 0.5, 0.25}},
        StreamRead{"cone_angle", kKey, AEGP_LayerStream_CONE_ANGLE, kStart, kOne, {60}},
        StreamRead{"cone_feather", kKey, AEGP_LayerStream_CONE_FEATHER, kStart, kOne, {20}},
        StreamRead{"casts_shadows", kKey, AEGP_LayerStream_CASTS_SHADOWS, kStart, kOne, {1}},
        StreamRead{"shadow_darkness", kKey, AEGP_LayerStream_SHADOW_DARKNESS, kStart, kOne, {75}},
        StreamRead{"shadow_diffusion", kKey, AEGP_LayerStream_SHADOW_DIFFUSION, kStart, kOne, {12}},
        StreamRead{
            "ambient_light_has_a_cone_too", kFill, AEGP_LayerStream_CONE_ANGLE, kStart, kOne, {90}},
        StreamRead{"position",
                   kPhoto,
                   AEGP_LayerStream_POSITION,
                   kStart,
                   AEGP_StreamType_ThreeD,
                   {960, 540, 0, 0}},
        StreamRead{"rotation_about_x", kPhoto, AEGP_LayerStream_ROTATE_X, kStart, kOne, {0}}),
    CaseName());

// `true` asks for the value before the expression: intensity 50 at frame 0, and after "value * 2"
// it reads 100.
TEST_F(CompositionSuites, StreamsAnswerBeforeOrAfterTheirExpression) {
  host.composition.edit([](fxhost::Composition& c) {
    c.layers[kKey].expressions[AEGP_LayerStream_INTENSITY] = {"value * 2"};
  });
  AEGP_StreamVal before{}, after{};
  ASSERT_EQ(
      streams->AEGP_GetLayerStreamValue(layer(kKey), AEGP_LayerStream_INTENSITY,
                                        AEGP_LTimeMode_LayerTime, &kStart, true, &before, nullptr),
      PF_Err_NONE);
  ASSERT_EQ(
      streams->AEGP_GetLayerStreamValue(layer(kKey), AEGP_LayerStream_INTENSITY,
                                        AEGP_LTimeMode_LayerTime, &kStart, false, &after, nullptr),
      PF_Err_NONE);
  EXPECT_EQ(before.one_d, 50);
  EXPECT_EQ(after.one_d, 100);
}

// Zoom is a camera stream, so the footage layer refuses it, and scale is refused on a camera.
// `stream` is preset to non-null to prove a refusal writes null.
TEST_F(CompositionSuites, AStreamALayerDoesNotHaveIsRefused) {
  AEGP_StreamVal value{};
  EXPECT_EQ(
      streams->AEGP_GetLayerStreamValue(layer(kPhoto), AEGP_LayerStream_ZOOM,
                                        AEGP_LTimeMode_CompTime, &kStart, false, &value, nullptr),
      PF_Err_BAD_CALLBACK_PARAM);
  AEGP_StreamRefH stream = reinterpret_cast<AEGP_StreamRefH>(1);
  EXPECT_EQ(streams->AEGP_GetNewLayerStream(host.plugin_id, layer(kCamera), AEGP_LayerStream_SCALE,
                                            &stream),
            PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(stream, nullptr);
}

// A stream its layer does not have (a light's scale), which an expression
// may read, is refused naming the layer by the start of a long name.
TEST_F(CompositionSuites, AStreamALayerDoesNotHaveIsNamedByTheStartOfTheLayersName) {
  // 100000 characters; the message keeps the first 200 and marks the cut with " ...", so the whole
  // name never reaches the error.
  const std::string name(100000, 'N');
  host.composition.edit([&](fxhost::Composition& c) { c.layers[kKey].name = name; });
  try {
    host.composition.stream_value(kKey, AEGP_LayerStream_SCALE, 0);
    ADD_FAILURE() << "read";
  } catch (const std::out_of_range& e) {
    EXPECT_EQ(std::string(e.what()), "layer \"" + name.substr(0, 200) + " ...\" has no stream " +
                                         std::to_string(AEGP_LayerStream_SCALE));
  }
}

// Five calls, each with an object the host never handed out (a stack address, null, or a plugin id
// 1000 past its own); each must be refused and logged, which is why exactly five violations are
// expected.
TEST_F(CompositionSuites, ObjectsTheHostNeverGaveAreBrokenRules) {
  int junk = 0;
  A_Boolean on;
  AEGP_ObjectType type;
  AEGP_ItemType item_type;
  EXPECT_EQ(layers->AEGP_IsLayerVideoReallyOn(reinterpret_cast<AEGP_LayerH>(&junk), &on),
            PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(layers->AEGP_GetLayerObjectType(nullptr, &type), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(items->AEGP_GetItemType(reinterpret_cast<AEGP_ItemH>(&junk), &item_type),
            PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(streams->AEGP_DisposeStream(reinterpret_cast<AEGP_StreamRefH>(&junk)),
            PF_Err_BAD_CALLBACK_PARAM);
  AEGP_EffectRefH effect = nullptr;
  EXPECT_EQ(pf->AEGP_GetNewEffectForEffect(host.plugin_id + 1000, in.effect_ref, &effect),
            kAEGPErrBadPluginID);
  EXPECT_EQ(host.services.log().violations().size(), 5u);
}

// add_param with -1 appends the checkbox, which becomes parameter 1; there is no parameter 2, so
// that index is refused.
TEST_F(CompositionSuites, HiddenFlagsLandOnTheEffectsStreams) {
  AEGP_EffectRefH effect = nullptr;
  ASSERT_EQ(pf->AEGP_GetNewEffectForEffect(host.plugin_id, in.effect_ref, &effect), PF_Err_NONE);
  PF_ParamDef def{};
  def.param_type = PF_Param_CHECKBOX;
  def.u.bd.u.nameptr = "on";
  def.uu.id = 1;
  ASSERT_EQ(host.services.params().add_param(-1, &def), PF_Err_NONE);
  AEGP_StreamRefH stream = nullptr;
  ASSERT_EQ(streams->AEGP_GetNewEffectStreamByIndex(host.plugin_id, effect, 1, &stream),
            PF_Err_NONE);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(streams->AEGP_GetNewEffectStreamByIndex(host.plugin_id, effect, 2, &stream),
            PF_Err_INVALID_INDEX);
  // Asked for again because the refused call was given the same `stream` variable.
  ASSERT_EQ(streams->AEGP_GetNewEffectStreamByIndex(host.plugin_id, effect, 1, &stream),
            PF_Err_NONE);
  EXPECT_EQ(dynamic->AEGP_SetDynamicStreamFlag(stream, AEGP_DynStreamFlag_HIDDEN, false, true),
            PF_Err_NONE);
  EXPECT_EQ(streams->AEGP_DisposeStream(stream), PF_Err_NONE);
  EXPECT_EQ(effects->AEGP_DisposeEffect(effect), PF_Err_NONE);
  // The flag outlives the disposed stream and effect references: it is kept by the composition,
  // keyed by parameter index.
  EXPECT_EQ(host.composition.effect_stream_flags().at(1), AEGP_DynStreamFlag_HIDDEN);
  EXPECT_TRUE(host.services.log().violations().empty());
}

// A group's start leads to the group's own stream, and hiding it hides what
// the group holds, nested groups too; its end has no stream.
TEST_F(CompositionSuites, AGroupsStreamHidesTheParametersInIt) {
  // Indices follow the order the parameters are added, from 1: each group's end repeats its
  // start's id and sits after what the group holds.
  enum { kOuter = 1, kFirst, kInner, kSecond, kInnerEnd, kOuterEnd, kAfter };
  auto add = [this](PF_ParamType type, const char* name, A_long id) {
    PF_ParamDef def{};
    def.param_type = type;
    std::snprintf(def.name, sizeof def.name, "%s", name);
    def.u.bd.u.nameptr = "on";
    def.uu.id = id;
    ASSERT_EQ(host.services.params().add_param(-1, &def), PF_Err_NONE);
  };
  add(PF_Param_GROUP_START, "Outer", 1);
  add(PF_Param_CHECKBOX, "First", 2);
  add(PF_Param_GROUP_START, "Inner", 3);
  add(PF_Param_CHECKBOX, "Second", 4);
  add(PF_Param_GROUP_END, "", 3);
  add(PF_Param_GROUP_END, "", 1);
  add(PF_Param_CHECKBOX, "After", 5);

  AEGP_EffectRefH effect = nullptr;
  ASSERT_EQ(pf->AEGP_GetNewEffectForEffect(host.plugin_id, in.effect_ref, &effect), PF_Err_NONE);
  // Hides the stream at `index`, then tries an expression on it: a group start must refuse it (and
  // log a violation), while a checkbox must accept it.
  auto hide = [&](PF_ParamIndex index) {
    AEGP_StreamRefH stream = nullptr;
    ASSERT_EQ(streams->AEGP_GetNewEffectStreamByIndex(host.plugin_id, effect, index, &stream),
              PF_Err_NONE);
    ASSERT_NE(stream, nullptr) << index;
    EXPECT_EQ(dynamic->AEGP_SetDynamicStreamFlag(stream, AEGP_DynStreamFlag_HIDDEN, false, true),
              PF_Err_NONE);
    // A group holds no value for an expression.
    EXPECT_EQ(
        streams->AEGP_SetExpression(host.plugin_id, stream, "value") != PF_Err_NONE,
        host.services.params().at(std::size_t(index)).def().param_type == PF_Param_GROUP_START);
    EXPECT_EQ(streams->AEGP_DisposeStream(stream), PF_Err_NONE);
  };
  // A group's end answers success but with no stream.
  AEGP_StreamRefH end = nullptr;
  EXPECT_EQ(streams->AEGP_GetNewEffectStreamByIndex(host.plugin_id, effect, kInnerEnd, &end),
            PF_Err_NONE);
  EXPECT_EQ(end, nullptr);

  // One mark per parameter from Outer to After: '+' shown, '-' hidden.
  auto shown = [this] {
    std::string text;
    for (PF_ParamIndex i = kOuter; i <= kAfter; ++i)
      text += host.composition.effect_stream_shown(i) ? '+' : '-';
    return text;
  };
  EXPECT_EQ(shown(), "+++++++");
  hide(kInner);
  // Hiding Inner hides Inner, Second and Inner's end, indices 3 to 5.
  EXPECT_EQ(shown(), "++---++");
  hide(kOuter);
  // Hiding Outer hides everything from 1 through Outer's end at 6; After stays shown.
  EXPECT_EQ(shown(), "------+");
  host.composition.set_effect_stream_flag(kInner, AEGP_DynStreamFlag_HIDDEN, false);
  // Unhiding Inner alone changes nothing, because Outer still hides it.
  EXPECT_EQ(shown(), "------+");
  host.composition.set_effect_stream_flag(kOuter, AEGP_DynStreamFlag_HIDDEN, false);
  EXPECT_EQ(shown(), "+++++++");
  hide(kAfter);
  // A plain parameter hides only itself.
  EXPECT_EQ(shown(), "++++++-");

  EXPECT_EQ(effects->AEGP_DisposeEffect(effect), PF_Err_NONE);
  // The two refused expressions, Inner's before Outer's, in the order hide was called on them.
  EXPECT_EQ(host.services.log().violations(),
            (std::vector<std::string>{"AEGP_SetExpression called with the group stream of effect "
                                      "parameter 3, which holds no value",
                                      "AEGP_SetExpression called with the group stream of effect "
                                      "parameter 1, which holds no value"}));
}

// A command that keeps what it was given breaks the host's rule, as a suite
// it does not release does.
TEST(CompositionReferences, LeftAtTheEndOfACommandAreBrokenRules) {
  // Builds its own host rather than using the fixture, so the only references left are the ones
  // this command keeps.
  InProcessComposition host;
  host.composition.set_composition(make_composition());
  const AEGP_PluginID id = host.plugin_id;
  // Takes an effect reference, the effect's layer and that layer's scale stream, and disposes none
  // of them. The suites are released when their AcquiredSuite objects go out of scope, and the
  // layer handle is not reported, so only the stream and the effect reference are expected as
  // violations.
  auto keep_references = [id](PF_Cmd, PF_InData* in_data, PF_OutData*, PF_ParamDef*[], PF_LayerDef*,
                              void*) -> PF_Err {
    AcquiredSuite<AEGP_PFInterfaceSuite1> pf(*in_data, kAEGPPFInterfaceSuite,
                                             kAEGPPFInterfaceSuiteVersion1);
    AcquiredSuite<AEGP_StreamSuite7> streams(*in_data, kAEGPStreamSuite, kAEGPStreamSuiteVersion7);
    AEGP_EffectRefH effect = nullptr;
    AEGP_StreamRefH stream = nullptr;
    AEGP_LayerH effect_layer = nullptr;
    pf->AEGP_GetNewEffectForEffect(id, in_data->effect_ref, &effect);
    pf->AEGP_GetEffectLayer(in_data->effect_ref, &effect_layer);
    streams->AEGP_GetNewLayerStream(id, effect_layer, AEGP_LayerStream_SCALE, &stream);
    return PF_Err_NONE;
  };
  // The log names commands by number; PF_Cmd_SEQUENCE_SETUP is 5, and the effect layer is Photo,
  // hence the wording checked below.
  host.services.call(keep_references, PF_Cmd_SEQUENCE_SETUP);
  const auto violations = host.services.log().violations();
  ASSERT_EQ(violations.size(), 2u);
  EXPECT_EQ(violations[0],
            "command 5 did not dispose its reference to the scale stream of layer \"Photo\"");
  EXPECT_EQ(violations[1], "command 5 did not dispose an effect reference");
}

}  // namespace
