/*
 * Finds a layer size for control-point parameters by trying three sources in turn. The first is
 * the sequence record. The second is the input layer's world, scaled back to full resolution. The
 * third is the composition's dimensions. The first source with both sides positive wins.
 */
#include "plugin/control_point_layer_size.h"

#include "core/plugin_error.h"
#include "plugin/composition_queries.h"
#include "plugin/downsample_factor.h"

namespace tolvek {
namespace {

// Both sides must be positive; a 0 x 100 size counts as unknown.
bool known(TSize2D<std::int32_t> size) { return size.width > 0 && size.height > 0; }

// A zero denominator counts as a factor of 1, so it passes. A nonzero denominator with a numerator
// of zero or less fails.
bool positive(PF_RationalScale scale) { return scale.den == 0 || scale.num > 0; }

// The input world's size divided by the downsample factors, as the frame's
// update computes it.
TSize2D<std::int32_t> full_resolution_size(const PF_InData* in_data, const PF_LayerDef& layer) {
  // A failing factor returns 0 x 0, so the caller moves on to the composition size.
  if (!positive(in_data->downsample_x) || !positive(in_data->downsample_y)) return {};
  return {tolvek::full_resolution(layer.width, in_data->downsample_x),
          tolvek::full_resolution(layer.height, in_data->downsample_y)};
}

}  // namespace

TSize2D<std::int32_t> get_control_point_layer_size(const PF_InData* in_data,
                                                   const PF_ParamDef* input_layer,
                                                   const EffectSequenceData& record) {
  const TSize2D<std::int32_t> recorded{record.layer_width, record.layer_height};
  if (known(recorded)) return recorded;
  if (input_layer) {
    const TSize2D<std::int32_t> reported = full_resolution_size(in_data, input_layer->u.ld);
    if (known(reported)) return reported;
  }
  const TSize2D<std::int32_t> comp = get_comp_dimensions(in_data);
  if (known(comp)) return comp;
  // Reached only when all three sources lack a positive size.
  throw PFErrException(PF_Err_INTERNAL_STRUCT_DAMAGED);
}

}  // namespace tolvek
