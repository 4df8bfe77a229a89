#include "plugin/control_point_layer_size.h"

#include "core/plugin_error.h"
#include "plugin/composition_queries.h"

namespace tolvek {
namespace {

bool known(TSize2D<std::int32_t> size) { return size.width > 0 && size.height > 0; }

double factor(PF_RationalScale scale) {
  return scale.den != 0 ? static_cast<double>(scale.num) / scale.den : 1.0;
}

// The input world's size divided by the downsample factors, as the frame's
// update computes it.
TSize2D<std::int32_t> full_resolution(const PF_InData* in_data, const PF_LayerDef& layer) {
  const double x = factor(in_data->downsample_x);
  const double y = factor(in_data->downsample_y);
  if (x <= 0.0 || y <= 0.0) return {};
  return {static_cast<std::int32_t>(layer.width / static_cast<float>(x)),
          static_cast<std::int32_t>(layer.height / static_cast<float>(y))};
}

}  // namespace

TSize2D<std::int32_t> get_control_point_layer_size(const PF_InData* in_data,
                                                   const PF_ParamDef* input_layer,
                                                   const EffectSequenceData& record) {
  const TSize2D<std::int32_t> recorded{record.layer_width, record.layer_height};
  if (known(recorded)) return recorded;
  if (input_layer) {
    const TSize2D<std::int32_t> reported = full_resolution(in_data, input_layer->u.ld);
    if (known(reported)) return reported;
  }
  const TSize2D<std::int32_t> comp = get_comp_dimensions(in_data);
  if (known(comp)) return comp;
  throw PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
}

}  // namespace tolvek
