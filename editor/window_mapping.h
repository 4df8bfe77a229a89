#pragma once
// Between layer space and window space, through the host's mappings in the
// event record, which take and give 16.16 fixed-point points.
#include "scene/effect_sequence_data.h"
#include "sdk/pf_effect.h"
#include "sdk/pf_event.h"
#include "surface/modeling_transform.h"
#include "surface/point3d.h"

namespace tolvek {

// A layer point to window pixels, in place. Without a record: false, and the
// point stays as it was.
bool source_to_frame_point(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                           double& y);
// A window point back to layer pixels, then into the layer's plane
// (unproject_layer_point) with the composition as viewport; x, y and z are
// the result. Without a record: false, and nothing changes.
bool frame_point_to_3d(const PF_EventExtra& event, const EffectSequenceData* record, double& x,
                       double& y, double& z, bool normalized);
// Moves a position of the 3D transform (about the composition's centre) to
// composition pixels; the size is asked from the host each time.
void offset_by_half_comp_size(const PF_InData* in_data, double& x, double& y);
Point3d get_transform_position(const ModelingTransform& transform);

}  // namespace tolvek
