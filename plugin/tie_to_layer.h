#pragma once
// Ties the effect's 2D transform to its layer's: expressions on the four
// position and anchor parameters, and the layer's own scale and rotation
// pinned, so that the layer's transform moves the surface.
#include <array>
#include <string>

#include "sdk/aegp_basic.h"
#include "sdk/pf_effect.h"

namespace tolvek {

struct TieToLayerExpression {
  PF_ParamIndex index;
  std::string text;
};

using TieToLayerExpressions = std::array<TieToLayerExpression, 4>;

// Position X, Position Y, Anchor X, Anchor Y.
TieToLayerExpressions make_tie_to_layer_expressions(PF_ParamIndex position_x,
                                                    PF_ParamIndex position_y,
                                                    PF_ParamIndex anchor_x, PF_ParamIndex anchor_y);

// Nothing happens for a layer without a source item. Host errors are thrown.
void apply_tie_to_layer_expressions(const PF_InData* in_data, AEGP_PluginID plugin_id,
                                    const TieToLayerExpressions& expressions);

}  // namespace tolvek
