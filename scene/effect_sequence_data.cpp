/*
 * Creation values: a one-by-one lattice and identity camera matrices.
 */
#include "scene/effect_sequence_data.h"

EffectSequenceData::EffectSequenceData() {
  grid.init_lattice(1, 1);
  camera_projection.set_identity();
  camera_view.set_identity();
}
