#include "editor/window_mapping.h"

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

bool source_to_frame_point(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                           double& y) {
  if (!record) return false;
  map_through_host(event, event.cbs.source_to_frame, x, y);
  return true;
}

bool frame_point_to_3d(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                       double& y, double& z, bool normalized) {
  if (!record) return false;
  map_through_host(event, event.cbs.frame_to_source, x, y);
  const Point3d p = unproject_layer_point(*record, static_cast<int>(x), static_cast<int>(y),
                                          record->comp_width, record->comp_height, normalized);
  x = p.x;
  y = p.y;
  z = p.z;
  return true;
}

void offset_by_half_comp_size(const PF_InData* in_data, double& x, double& y) {
  const TSize2D<std::int32_t> comp = get_comp_dimensions(in_data);
  x += comp.width / 2.0;
  y += comp.height / 2.0;
}

Point3d get_transform_position(const ModelingTransform& transform) { return transform.position; }

}  // namespace tolvek
