/*
 * Ties effect parameters to the host layer's transform through the host's stream calls: each
 * listed parameter's stream gets an expression, and the layer's scale and rotation streams get
 * fixed expressions. Each stream and effect reference taken from the host is held by a guard and
 * disposed explicitly once its work is done, so that a failure to dispose reaches the caller as a
 * thrown error.
 */
#include "plugin/tie_to_layer.h"

#include "plugin/host_ref_guard.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_effect_suite.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"

namespace tolvek {
namespace {

void set_expression(const AEGP_StreamSuite7& streams, AEGP_PluginID plugin_id,
                    AEGP_StreamRefH stream, const std::string& text) {
  throw_on_host_error(streams.AEGP_SetExpressionState(plugin_id, stream, 1));
  throw_on_host_error(streams.AEGP_SetExpression(plugin_id, stream, text.c_str()));
}

void pin_layer_stream(const AEGP_StreamSuite7& streams, AEGP_PluginID plugin_id, AEGP_LayerH layer,
                      AEGP_LayerStream which, const char* text) {
  AEGP_StreamRefH stream = nullptr;
  throw_on_host_error(streams.AEGP_GetNewLayerStream(plugin_id, layer, which, &stream));
  HostRefGuard stream_guard(stream, streams.AEGP_DisposeStream);
  set_expression(streams, plugin_id, stream, text);
  throw_on_host_error(stream_guard.dispose());
}

}  // namespace

TieToLayerExpressions make_tie_to_layer_expressions(PF_ParamIndex position_x,
                                                    PF_ParamIndex position_y,
                                                    PF_ParamIndex anchor_x,
                                                    PF_ParamIndex anchor_y) {
  // Each expression gives an offset from a centre: position 960 in a 1920-wide composition yields
  // 0, and anchor 500 on a 1000-wide layer yields 0.
  return {{{position_x, "transform.position[0]-thisComp.width/2.0"},
           {position_y, "transform.position[1]-thisComp.height/2.0"},
           {anchor_x, "transform.anchorPoint[0]-thisLayer.width/2.0"},
           {anchor_y, "transform.anchorPoint[1]-thisLayer.height/2.0"}}};
}

void apply_tie_to_layer_expressions(const PF_InData* in_data, AEGP_PluginID plugin_id,
                                    const TieToLayerExpressions& expressions) {
  const ScopedSuite<AEGP_PFInterfaceSuite1> pf(in_data, kAEGPPFInterfaceSuite,
                                               kAEGPPFInterfaceSuiteVersion1);
  const ScopedSuite<AEGP_LayerSuite5> layers(in_data, kAEGPLayerSuite, kAEGPLayerSuiteVersion5);
  const ScopedSuite<AEGP_StreamSuite7> streams(in_data, kAEGPStreamSuite, kAEGPStreamSuiteVersion7);
  const ScopedSuite<AEGP_EffectSuite3> effects(in_data, kAEGPEffectSuite, kAEGPEffectSuiteVersion3);
  AEGP_LayerH layer = nullptr;
  // The layer is found from the effect reference the host passed for this call.
  throw_on_host_error(pf->AEGP_GetEffectLayer(in_data->effect_ref, &layer));
  AEGP_ItemH source = nullptr;
  throw_on_host_error(layers->AEGP_GetLayerSourceItem(layer, &source));
  // A layer with no source item is left untouched and nothing is thrown.
  if (!source) return;
  AEGP_EffectRefH effect = nullptr;
  throw_on_host_error(pf->AEGP_GetNewEffectForEffect(plugin_id, in_data->effect_ref, &effect));
  HostRefGuard effect_guard(effect, effects->AEGP_DisposeEffect);
  for (const TieToLayerExpression& entry : expressions) {
    AEGP_StreamRefH stream = nullptr;
    throw_on_host_error(
        streams->AEGP_GetNewEffectStreamByIndex(plugin_id, effect, entry.index, &stream));
    // A parameter the host gives no stream for is skipped, and the rest still get their
    // expressions.
    if (!stream) continue;
    HostRefGuard stream_guard(stream, streams->AEGP_DisposeStream);
    set_expression(*streams, plugin_id, stream, entry.text);
    throw_on_host_error(stream_guard.dispose());
  }
  // Scale is fixed at 100 percent and rotation at 0 by expression; the trailing comment in each
  // text is part of the expression itself.
  pin_layer_stream(*streams, plugin_id, layer, AEGP_LayerStream_SCALE,
                   "[100.0,100.0]//do not modify");
  pin_layer_stream(*streams, plugin_id, layer, AEGP_LayerStream_ROTATION, "0.0 //do not modify");
  // The effect reference is given back only after every stream taken through it has been disposed.
  throw_on_host_error(effect_guard.dispose());
}

}  // namespace tolvek
