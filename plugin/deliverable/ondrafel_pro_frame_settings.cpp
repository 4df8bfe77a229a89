// Tolvek Ondrafel Pro renders a flat sheet with an optional back-side layer
// and deforms nothing.
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/variant_frame_settings.h"

static_assert(kBuildVariant == BuildVariant::OndrafelPro);

using P = EffectParamIndex;

PF_LayerDef* get_backside_layer(PF_ParamDef* const params[]) {
  return &params[P::kBacksideLayer]->u.ld;
}

int get_backside_shade_mode(PF_ParamDef* const params[]) {
  return params[P::kBacksideShade]->u.pd.value - 1;
}

float get_extrude_thickness(PF_ParamDef* const[]) { return 0.0f; }

// Without side walls there is no edge to soften; the height map keeps its
// transparent border as it always has.
bool read_soften_edges(PF_ParamDef* const[]) { return true; }

std::shared_ptr<tolvek::IDeformationCollection> make_deformation_params(
    PF_ParamDef* const[], tolvek::TSize2D<std::int32_t>) {
  return nullptr;
}
