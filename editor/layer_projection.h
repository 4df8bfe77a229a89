#pragma once
// Between grid space and layer space: a grid point projected with the
// matrices the record keeps for the interface, and a layer pixel taken back
// into the layer's plane. Normalised points are grid units (the default
// lattice spans -1 to 1), scaled by half the layer size; layer-space points
// (the transform handle) are used as they are.
#include "editor/back_mapping.h"
#include "scene/effect_sequence_data.h"
#include "surface/point3d.h"

namespace tolvek {

struct LayerPoint {
  int x;
  int y;
  // A point behind the camera (or one that cannot be projected) is not.
  bool in_front;
};

LayerPoint project_point_to_layer(const EffectSequenceData& record, double x, double y, double z,
                                  int viewport_width, int viewport_height, bool normalized);
// Through model, view and projection.
LayerPoint project_normalized_point(const EffectSequenceData& record, double x, double y, double z,
                                    int viewport_width, int viewport_height);
// Through view and projection only.
LayerPoint project_layer_space_point(const EffectSequenceData& record, double x, double y, double z,
                                     int viewport_width, int viewport_height);

// The pixel is taken to lie in the plane z = 0 about the viewport's centre
// and goes back through the inverse of model x view (of view alone for
// world units); the projection is not undone, so only differences of such
// points are meaningful.
Point3d unproject_layer_point(const EffectSequenceData& record, int x, int y, int viewport_width,
                              int viewport_height, BackMapping mapping);
Point3d unproject_to_layer_space_point(const EffectSequenceData& record, int x, int y,
                                       int viewport_width, int viewport_height);
Point3d unproject_to_normalized_point(const EffectSequenceData& record, int x, int y,
                                      int viewport_width, int viewport_height);
Point3d unproject_to_world_point(const EffectSequenceData& record, int x, int y, int viewport_width,
                                 int viewport_height);

}  // namespace tolvek
