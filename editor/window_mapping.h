#pragma once
// Between layer space and window space, through the host's mappings in the
// event record, which take and give 16.16 fixed-point points. The editor's
// projections land on the frame the effect renders, the composition's
// rectangle; the host's mappings take pixels of the layer, whose corner
// lies elsewhere in that frame unless the layer's translation is zero.
#include "editor/back_mapping.h"
#include "scene/effect_sequence_data.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_event.h"
#include "surface/modeling_transform.h"
#include "surface/point3d.h"

namespace tolvek {

// Where the frame begins in the layer (the record's frame origin), asked
// from the host; the editor refreshes it with the composition's geometry
// before it handles an event.
void update_frame_origin(const PF_InData* in_data, EffectSequenceData& record);

// A frame point to window pixels, in place. Without a record: false, and
// the point stays as it was.
bool source_to_frame_point(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                           double& y);
// A window point back to the frame, then into the layer's plane
// (unproject_layer_point) with the composition as viewport; x, y and z are
// the result. Without a record: false, and nothing changes.
bool frame_point_to_3d(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                       double& y, double& z, BackMapping mapping);
// Where the 3D transform puts its anchor in the composition: the point its
// position places, moved with the sheet by the 2D transform.
Point3d get_transform_handle_point(const ModelingTransform& transform);

}  // namespace tolvek
