// Tolvek Kalivrant renders the layer as an extruded sheet that a box can
// deform, and has no back-side layer.
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "plugin/param_readers.h"
#include "scene/deformation_transform_parameters.h"

static_assert(kBuildVariant == BuildVariant::Kalivrant);

namespace {
using P = EffectParamIndex;
using tolvek::read_float_param;

// "Twist", "Bend", "Bulge".
constexpr std::int32_t kDeformKinds[] = {0, 1, 2};
}  // namespace

PF_LayerDef* get_backside_layer(PF_ParamDef* const[]) { return nullptr; }

int get_backside_shade_mode(PF_ParamDef* const[]) { return 0; }

float get_extrude_thickness(PF_ParamDef* const params[]) {
  return tolvek::read_float_param_as_float(params, P::kExtrusionThickness);
}

bool read_soften_edges(PF_ParamDef* const params[]) {
  return tolvek::read_checkbox_param(params, P::kSoftenEdges);
}

std::shared_ptr<tolvek::IDeformationCollection> make_deformation_params(
    PF_ParamDef* const params[], tolvek::TSize2D<std::int32_t> comp_size) {
  auto deformation = std::make_shared<tolvek::DeformationTransformParameters>();
  deformation->show_box = tolvek::read_checkbox_param(params, P::kShowDeformationBox);
  // The sliders place the box from the composition's centre; the renderer's
  // world starts at its corner.
  deformation->center.init(
      read_float_param(params, P::kDeformationPositionX) + comp_size.width / 2.0,
      read_float_param(params, P::kDeformationPositionY) + comp_size.height / 2.0,
      read_float_param(params, P::kDeformationPositionZ));
  deformation->size = tolvek::read_float_triple_params(params, P::kDeformationSizeX);
  deformation->kind = tolvek::lookup_popup(params, P::kDeformationType, kDeformKinds);
  deformation->amplitude =
      static_cast<float>(read_float_param(params, P::kDeformationAmplitude) / 100.0);
  return deformation;
}
