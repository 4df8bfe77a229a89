// "AEGP Effect Suite" and "AEGP Dynamic Stream Suite": the effect's
// reference to itself, and the flags it sets on streams.
#include "host/composition/composition_suites.h"
#include "host/composition/suite_access.h"

namespace fxhost {

namespace {
template <int Slot>
struct Effects {
  static CompositionHost& area() { return composition_of_slot<Slot>(); }

  static A_Err dispose_effect(AEGP_EffectRefH effect) {
    if (auto code = area().fault("AEGP_DisposeEffect")) return *code;
    return area().dispose_effect_ref(effect) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
  }

  static A_Err set_dynamic_stream_flag(AEGP_StreamRefH stream, AEGP_DynStreamFlags one_flag,
                                       A_Boolean, A_Boolean set) {
    if (auto code = area().fault("AEGP_SetDynamicStreamFlag")) return *code;
    const auto ref = area().stream_of(stream, "AEGP_SetDynamicStreamFlag");
    // One flag at a time.
    FXHOST_REQUIRE(ref && one_flag != 0 && (one_flag & (one_flag - 1)) == 0);
    area().set_stream_flag(*ref, one_flag, set != 0);
    return PF_Err_NONE;
  }
};
}  // namespace

void fill_effect_suites(int slot, CompositionSuites& suites) {
  for_slot(slot, [&suites](auto s) {
    using F = Effects<decltype(s)::value>;
    suites.effect.AEGP_DisposeEffect = F::dispose_effect;
    suites.dynamic_stream.AEGP_SetDynamicStreamFlag = F::set_dynamic_stream_flag;
    return 0;
  });
}

}  // namespace fxhost
