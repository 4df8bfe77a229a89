// "AEGP Stream Suite": the streams of layers and of the effect's parameters.
#include <stdexcept>

#include "host/composition/composition_suites.h"
#include "host/composition/layer_streams.h"
#include "host/composition/suite_access.h"

namespace fxhost {

namespace {
// One instantiation per slot, because the suite's function pointers carry no context; each finds
// its composition through Slot.
template <int Slot>
struct Streams {
  static CompositionHost& area() { return composition_of_slot<Slot>(); }

  static A_Err get_new_layer_stream(AEGP_PluginID id, AEGP_LayerH layer, AEGP_LayerStream which,
                                    AEGP_StreamRefH* stream) {
    if (auto code = area().fault("AEGP_GetNewLayerStream")) return *code;
    FXHOST_REQUIRE(stream);
    *stream = nullptr;
    if (!area().check_plugin_id(id, "AEGP_GetNewLayerStream")) return kAEGPErrBadPluginID;
    const auto index = area().layer_of(layer, "AEGP_GetNewLayerStream");
    FXHOST_REQUIRE(index && area().layer_has_stream(*index, which));
    *stream = area().new_stream_ref({false, *index, which, 0});
    return PF_Err_NONE;
  }

  static A_Err get_new_effect_stream_by_index(AEGP_PluginID id, AEGP_EffectRefH effect,
                                              PF_ParamIndex param_index, AEGP_StreamRefH* stream) {
    if (auto code = area().fault("AEGP_GetNewEffectStreamByIndex")) return *code;
    FXHOST_REQUIRE(stream);
    *stream = nullptr;
    if (!area().check_plugin_id(id, "AEGP_GetNewEffectStreamByIndex")) return kAEGPErrBadPluginID;
    FXHOST_REQUIRE(area().is_effect_ref(effect, "AEGP_GetNewEffectStreamByIndex"));
    const ParamRegistry& params = area().host().params();
    // Out-of-range indices report invalid-index rather than bad-parameter, and *stream stays null.
    if (param_index < 0 || std::size_t(param_index) >= params.size()) return PF_Err_INVALID_INDEX;
    // A group's start stands for the group's own stream, the one a panel
    // folds its parameters under; the end marker has no stream.
    const PF_ParamType type = params.at(std::size_t(param_index)).def().param_type;
    // A group end returns success with a null stream, so a caller must test the handle, not just
    // the result code.
    if (type == PF_Param_GROUP_END) return PF_Err_NONE;
    *stream = area().new_stream_ref({true, 0, 0, param_index, type == PF_Param_GROUP_START});
    return PF_Err_NONE;
  }

  static A_Err dispose_stream(AEGP_StreamRefH stream) {
    if (auto code = area().fault("AEGP_DisposeStream")) return *code;
    // Any reference that dispose_stream_ref does not accept is reported as bad-callback-param.
    return area().dispose_stream_ref(stream) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
  }

  static A_Err is_time_varying(AEGP_StreamRefH stream, A_Boolean* time_varying) {
    if (auto code = area().fault("AEGP_IsStreamTimevarying")) return *code;
    const auto ref = area().stream_of(stream, "AEGP_IsStreamTimevarying");
    FXHOST_REQUIRE(time_varying && ref);
    *time_varying = area().is_time_varying(*ref);
    return PF_Err_NONE;
  }

  static A_Err get_layer_stream_value(AEGP_LayerH layer, AEGP_LayerStream which,
                                      AEGP_LTimeMode time_mode, const A_Time* time,
                                      A_Boolean pre_expression, AEGP_StreamVal* value,
                                      AEGP_StreamType* value_type) {
    if (auto code = area().fault("AEGP_GetLayerStreamValue")) return *code;
    const auto index = area().layer_of(layer, "AEGP_GetLayerStreamValue");
    // A zero scale is refused, because a time is a value over its scale.
    FXHOST_REQUIRE(index && time && value && time->scale != 0);
    // Both time modes are accepted and reach frame_at the same way, since layers start at the
    // composition's start.
    FXHOST_REQUIRE(time_mode == AEGP_LTimeMode_LayerTime || time_mode == AEGP_LTimeMode_CompTime);
    const StreamInfo* info = find_stream(which);
    FXHOST_REQUIRE(info && area().layer_has_stream(*index, which));
    const Values v = area().stream_value(*index, which, area().frame_at(*time), pre_expression);
    *value = AEGP_StreamVal{};
    switch (info->type) {
      case AEGP_StreamType_OneD:
        value->one_d = v[0];
        break;
      case AEGP_StreamType_COLOR:
        // Alpha comes first in the colour value and is always 1; the three stream components fill
        // red, green and blue.
        value->color = {1.0, v[0], v[1], v[2]};
        break;
      default:
        // Any other stream type fills the three-dimensional field from the first three components.
        value->three_d = {v[0], v[1], v[2]};
        break;
    }
    // value_type is optional, and a null pointer is skipped.
    if (value_type) *value_type = info->type;
    return PF_Err_NONE;
  }

  static A_Err set_expression_state(AEGP_PluginID id, AEGP_StreamRefH stream, A_Boolean enabled) {
    if (auto code = area().fault("AEGP_SetExpressionState")) return *code;
    if (!area().check_plugin_id(id, "AEGP_SetExpressionState")) return kAEGPErrBadPluginID;
    const auto ref = area().value_stream_of(stream, "AEGP_SetExpressionState");
    FXHOST_REQUIRE(ref);
    // Any nonzero A_Boolean counts as enabled.
    area().set_stream_expression_state(*ref, enabled != 0);
    return PF_Err_NONE;
  }

  static A_Err set_expression(AEGP_PluginID id, AEGP_StreamRefH stream, const A_char* text) {
    if (auto code = area().fault("AEGP_SetExpression")) return *code;
    if (!area().check_plugin_id(id, "AEGP_SetExpression")) return kAEGPErrBadPluginID;
    const auto ref = area().value_stream_of(stream, "AEGP_SetExpression");
    FXHOST_REQUIRE(ref && text);
    area().set_stream_expression(*ref, text);
    return PF_Err_NONE;
  }
};
}  // namespace

void fill_stream_suite(int slot, CompositionSuites& suites) {
  // Each entry is this slot's instantiation, so calls through the filled suite reach the slot's
  // own composition.
  suites.stream = for_slot(slot, [](auto s) {
    using F = Streams<decltype(s)::value>;
    AEGP_StreamSuite7 suite{};
    suite.AEGP_GetNewLayerStream = F::get_new_layer_stream;
    suite.AEGP_GetNewEffectStreamByIndex = F::get_new_effect_stream_by_index;
    suite.AEGP_DisposeStream = F::dispose_stream;
    suite.AEGP_IsStreamTimevarying = F::is_time_varying;
    suite.AEGP_GetLayerStreamValue = F::get_layer_stream_value;
    suite.AEGP_SetExpressionState = F::set_expression_state;
    suite.AEGP_SetExpression = F::set_expression;
    return suite;
  });
}

}  // namespace fxhost
