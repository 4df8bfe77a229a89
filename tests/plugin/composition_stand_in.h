/*
 * Stands in for the host's composition by filling the tables of the layer, item, comp, footage,
 * light, stream, effect and effect-interface suites with captureless lambdas, then serving each
 * table to the host's suite broker under fixed versions. The lambdas reach the live object only
 * through the static current_, which the constructor sets and the destructor clears. Layers,
 * items, comps, footage and stream references are fixed pointer values that are only ever
 * compared, never dereferenced. Every reference the effect takes adds to live_references_, and
 * every dispose takes one away, so a test can check that the effect gave back all it took.
 */
#pragma once
// A stand-in for the host's composition, served through the suites the
// effect reads it by, until the simulated host holds compositions: one
// composition of a given size whose only layer is the effect's (a solid of
// the same size) and, when a test asks for them, parallel lights of no
// intensity; no camera. The effect's parameter streams
// vary over time where the test says so. The suites' callbacks are plain
// functions, so one stand-in lives at a time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/host_services.h"
#include "sdk/aegp_comp_suite.h"
#include "sdk/aegp_effect_suite.h"
#include "sdk/aegp_footage_suite.h"
#include "sdk/aegp_item_suite.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_light_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"

class CompositionStandIn {
 public:
  CompositionStandIn(fxhost::HostServices& host, A_long width, A_long height)
      : width_(width), height_(height) {
    EXPECT_EQ(current_, nullptr) << "one stand-in at a time";
    current_ = this;
    // Every lambda is captureless so it converts to the plain function pointer the suite table
    // holds; state comes from current_.
    pf_.AEGP_GetEffectLayer = [](PF_ProgPtr, AEGP_LayerH* layer) {
      *layer = kLayer;
      return A_Err{0};
    };
    // Each effect reference counts as live until AEGP_DisposeEffect below takes it back.
    pf_.AEGP_GetNewEffectForEffect = [](AEGP_PluginID, PF_ProgPtr, AEGP_EffectRefH* effect) {
      ++current_->live_references_;
      *effect = reinterpret_cast<AEGP_EffectRefH>(0xE1);
      return A_Err{0};
    };
    // Effect time passes through unchanged as composition time, so a frame at time t with scale s
    // is read at {t, s}.
    pf_.AEGP_ConvertEffectToCompTime = [](PF_ProgPtr, A_long time, A_u_long scale, A_Time* out) {
      *out = {time, scale};
      return A_Err{0};
    };
    pf_.AEGP_GetEffectCamera = [](PF_ProgPtr, const A_Time*, AEGP_LayerH* camera) {
      *camera = nullptr;
      return A_Err{0};
    };
    layers_.AEGP_GetLayerSourceItem = [](AEGP_LayerH, AEGP_ItemH* item) {
      *item = kSourceItem;
      return A_Err{0};
    };
    layers_.AEGP_IsLayerVideoReallyOn = [](AEGP_LayerH, A_Boolean* on) {
      *on = 1;
      return A_Err{0};
    };
    // Identity matrix: zero everything, then set the four diagonal entries to 1.
    layers_.AEGP_GetLayerToWorldXform = [](AEGP_LayerH, const A_Time*, A_Matrix4* m) {
      *m = {};
      for (int i = 0; i < 4; ++i) m->mat[i][i] = 1.0;
      return A_Err{0};
    };
    layers_.AEGP_GetCompNumLayers = [](AEGP_CompH, A_long* count) {
      *count = 1 + current_->light_count;
      return A_Err{0};
    };
    // With light_count = 2, index 0 gives the effect's layer, 1 and 2 give the light handle and 3
    // gives null; every light shares one handle.
    layers_.AEGP_GetCompLayerByIndex = [](AEGP_CompH, A_long index, AEGP_LayerH* layer) {
      *layer = index == 0 ? kLayer : index <= current_->light_count ? kLight : nullptr;
      return A_Err{0};
    };
    layers_.AEGP_GetLayerParentComp = [](AEGP_LayerH, AEGP_CompH* comp) {
      *comp = reinterpret_cast<AEGP_CompH>(0xC0);
      return A_Err{0};
    };
    // Any layer but the light handle, including the effect's own, reports the type the test put in
    // layer_type.
    layers_.AEGP_GetLayerObjectType = [](AEGP_LayerH layer, AEGP_ObjectType* type) {
      *type = layer == kLight ? AEGP_ObjectType_LIGHT : current_->layer_type;
      return A_Err{0};
    };
    comps_.AEGP_GetItemFromComp = [](AEGP_CompH, AEGP_ItemH* item) {
      *item = kCompItem;
      return A_Err{0};
    };
    // Only the comp item is a composition; the source item and every other item read as footage.
    items_.AEGP_GetItemType = [](AEGP_ItemH item, AEGP_ItemType* type) {
      *type = item == kCompItem ? AEGP_ItemType_COMP : AEGP_ItemType_FOOTAGE;
      return A_Err{0};
    };
    items_.AEGP_GetItemDimensions = [](AEGP_ItemH, A_long* width, A_long* height) {
      *width = current_->width_;
      *height = current_->height_;
      return A_Err{0};
    };
    items_.AEGP_GetItemPixelAspectRatio = [](AEGP_ItemH, A_Ratio* ratio) {
      *ratio = {1, 1};
      return A_Err{0};
    };
    footage_.AEGP_GetMainFootageFromItem = [](AEGP_ItemH, AEGP_FootageH* footage) {
      *footage = reinterpret_cast<AEGP_FootageH>(0xF0);
      return A_Err{0};
    };
    footage_.AEGP_GetFootageSignature = [](AEGP_FootageH, AEGP_FootageSignature* signature) {
      *signature = AEGP_FootageSignature_SOLID;
      return A_Err{0};
    };
    // Encodes the parameter index in the handle: index 5 gives 0x1005, which
    // AEGP_IsStreamTimevarying decodes back to 5.
    streams_.AEGP_GetNewEffectStreamByIndex = [](AEGP_PluginID, AEGP_EffectRefH,
                                                 PF_ParamIndex index, AEGP_StreamRefH* stream) {
      ++current_->live_references_;
      *stream = reinterpret_cast<AEGP_StreamRefH>(static_cast<std::intptr_t>(0x1000 + index));
      return A_Err{0};
    };
    streams_.AEGP_DisposeStream = [](AEGP_StreamRefH) {
      --current_->live_references_;
      return A_Err{0};
    };
    // Subtracting 0x1000 recovers the parameter index; a stream is time-varying only when that
    // index is in animated.
    streams_.AEGP_IsStreamTimevarying = [](AEGP_StreamRefH stream, A_Boolean* varying) {
      const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(stream) - 0x1000);
      *varying = current_->animated.count(index) ? 1 : 0;
      return A_Err{0};
    };
    lights_.AEGP_GetLightType = [](AEGP_LayerH, AEGP_LightType* type) {
      *type = AEGP_LightType_PARALLEL;
      return A_Err{0};
    };
    // A zeroed value for every layer stream, which gives each light no intensity.
    streams_.AEGP_GetLayerStreamValue = [](AEGP_LayerH, AEGP_LayerStream, AEGP_LTimeMode,
                                           const A_Time*, A_Boolean, AEGP_StreamVal* value,
                                           AEGP_StreamType*) {
      *value = {};
      return A_Err{0};
    };
    // Layer streams are numbered from 0x2000, so they never collide with effect streams below
    // 0x2000; the same count of live references applies.
    streams_.AEGP_GetNewLayerStream = [](AEGP_PluginID, AEGP_LayerH, AEGP_LayerStream which,
                                         AEGP_StreamRefH* stream) {
      ++current_->live_references_;
      *stream = reinterpret_cast<AEGP_StreamRefH>(static_cast<std::intptr_t>(0x2000 + which));
      return A_Err{0};
    };
    // Enabling an expression succeeds; disabling returns error 1.
    streams_.AEGP_SetExpressionState = [](AEGP_PluginID, AEGP_StreamRefH, A_Boolean enabled) {
      return A_Err{enabled ? 0 : 1};
    };
    streams_.AEGP_SetExpression = [](AEGP_PluginID, AEGP_StreamRefH stream, const A_char* text) {
      current_->expressions.emplace_back(reinterpret_cast<std::intptr_t>(stream), text);
      return A_Err{0};
    };
    effects_.AEGP_DisposeEffect = [](AEGP_EffectRefH) {
      --current_->live_references_;
      return A_Err{0};
    };
    fxhost::SuiteBroker& suites = host.suites();
    suites.serve(kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1, &pf_);
    suites.serve(kAEGPLayerSuite, kAEGPLayerSuiteVersion11, &layers_);
    // The older layer suite gets only these three callbacks; its other entries stay null from its
    // zero initialisation.
    layers5_.AEGP_IsLayerVideoReallyOn = layers_.AEGP_IsLayerVideoReallyOn;
    layers5_.AEGP_GetLayerToWorldXform = layers_.AEGP_GetLayerToWorldXform;
    layers5_.AEGP_GetLayerSourceItem = layers_.AEGP_GetLayerSourceItem;
    suites.serve(kAEGPLayerSuite, kAEGPLayerSuiteVersion5, &layers5_);
    suites.serve(kAEGPLightSuite, kAEGPLightSuiteVersion2, &lights_);
    suites.serve(kAEGPCompSuite, kAEGPCompSuiteVersion11, &comps_);
    suites.serve(kAEGPItemSuite, kAEGPItemSuiteVersion9, &items_);
    suites.serve(kAEGPFootageSuite, kAEGPFootageSuiteVersion5, &footage_);
    suites.serve(kAEGPStreamSuite, kAEGPStreamSuiteVersion7, &streams_);
    suites.serve(kAEGPEffectSuite, kAEGPEffectSuiteVersion3, &effects_);
  }
  ~CompositionStandIn() { current_ = nullptr; }
  CompositionStandIn(const CompositionStandIn&) = delete;
  CompositionStandIn& operator=(const CompositionStandIn&) = delete;

  // Effect and stream references handed out and not yet disposed.
  int live_references() const { return live_references_; }

  // Indices of the effect's parameters that are keyframed.
  std::set<int> animated;
  // Object type reported for the effect's layer; tests change it to stand in for other kinds of
  // layer.
  AEGP_ObjectType layer_type = AEGP_ObjectType_AV;
  // Expressions set, by stream: 0x1000 + parameter index for the effect's,
  // 0x2000 + layer stream for the layer's.
  std::vector<std::pair<std::intptr_t, std::string>> expressions;
  // Light layers after the effect's layer.
  int light_count = 0;

 private:
  // Fixed handle values, distinct from each other and from the comp and footage values, so
  // identity comparisons tell them apart.
  static inline const AEGP_LayerH kLayer = reinterpret_cast<AEGP_LayerH>(0x1A);
  static inline const AEGP_LayerH kLight = reinterpret_cast<AEGP_LayerH>(0x1B);
  static inline const AEGP_ItemH kSourceItem = reinterpret_cast<AEGP_ItemH>(0x50);
  static inline const AEGP_ItemH kCompItem = reinterpret_cast<AEGP_ItemH>(0xC1);
  static inline CompositionStandIn* current_ = nullptr;

  A_long width_;
  A_long height_;
  int live_references_ = 0;
  // Zero-initialised so any callback the constructor does not set is null.
  AEGP_PFInterfaceSuite1 pf_{};
  AEGP_LayerSuite11 layers_{};
  AEGP_LayerSuite5 layers5_{};
  AEGP_LightSuite2 lights_{};
  AEGP_CompSuite11 comps_{};
  AEGP_ItemSuite9 items_{};
  AEGP_FootageSuite5 footage_{};
  AEGP_StreamSuite7 streams_{};
  AEGP_EffectSuite3 effects_{};
};
