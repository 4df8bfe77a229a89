#include "editor/window_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "editor/fixed_point.h"
#include "editor/layer_projection.h"
#include "plugin/composition_queries.h"

namespace tolvek {
namespace {

using Mapping = PF_Err (*)(void* refcon, PF_ContextH context, PF_FixedPoint* point);

// The host's answer is not checked: a failed mapping leaves the point as it
// was given.
void map_through_host(const PF_EventExtra& event, Mapping mapping, double& x, double& y) {
  PF_FixedPoint point{to_fixed_16_16(x), to_fixed_16_16(y)};
  mapping(event.cbs.refcon, event.contextH, &point);
  x = point.x / 65536.0;
  y = point.y / 65536.0;
}

}  // namespace

void update_frame_origin(const PF_InData* in_data, EffectSequenceData& record) {
  // A text or shape layer's frame is the host's request itself, which no
  // event tells; the editor keeps to the layer's corner there.
  const EffectLayerKind kind = get_effect_layer_kind(in_data);
  if (kind == kTextLayer || kind == kShapeLayer) {
    record.frame_origin_x = record.frame_origin_y = 0;
    return;
  }
  // Truncated as the render truncates it, so that the overlay and the frame
  // agree to the pixel; a layer further off than 32 bits say stands at their
  // end, as in the render.
  const std::array<double, 3> position = get_effect_layer_position(in_data);
  const auto edge = [](double v) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::lowest();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return std::isnan(v) ? 0 : static_cast<std::int32_t>(std::clamp(-v, kLowest, kHighest));
  };
  record.frame_origin_x = edge(position[0]);
  record.frame_origin_y = edge(position[1]);
}

bool source_to_frame_point(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                           double& y) {
  if (!record) return false;
  x += record->frame_origin_x;
  y += record->frame_origin_y;
  map_through_host(event, event.cbs.source_to_frame, x, y);
  return true;
}

bool frame_point_to_3d(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                       double& y, double& z, BackMapping mapping) {
  if (!record) return false;
  map_through_host(event, event.cbs.frame_to_source, x, y);
  x -= record->frame_origin_x;
  y -= record->frame_origin_y;
  const Point3d p = unproject_layer_point(*record, static_cast<int>(x), static_cast<int>(y),
                                          record->comp_width, record->comp_height, mapping);
  x = p.x;
  y = p.y;
  z = p.z;
  return true;
}

Point3d get_transform_handle_point(const ModelingTransform& transform) {
  return transform.model.transform_point(transform.anchor);
}

}  // namespace tolvek
