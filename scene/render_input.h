#pragma once
// The grid and tessellation settings of one frame. The frame input assembly
// makes it on the host thread; the render-input set-up completes it on the
// render thread from the instance's record, which outlives it.
#include <cstdint>
#include <memory>

#include "surface/displacement_settings.h"

struct ControlPointGrid;
struct EffectSequenceData;

namespace tolvek {
class IGeneratorInstancingParams;
class OndrafelTriangleMesh;
}  // namespace tolvek

struct RenderInput {
  RenderInput(EffectSequenceData* sequence_record, ControlPointGrid* working_grid,
              std::int32_t bit_depth_index,
              std::shared_ptr<tolvek::IGeneratorInstancingParams> instancing_params)
      : sequence(sequence_record),
        grid(working_grid),
        instancing(std::move(instancing_params)),
        bit_depth(bit_depth_index) {}

  // Fields the set-up fills are marked so.
  tolvek::OndrafelTriangleMesh* mesh = nullptr;  // set-up
  EffectSequenceData* sequence;
  ControlPointGrid* grid;
  std::int32_t render_mode = 0;       // set-up
  std::int32_t subdivisions = 0;      // set-up
  DisplacementSettings displacement;  // set-up
  std::shared_ptr<tolvek::IGeneratorInstancingParams> instancing;
  // Of the source pixels: 0 8-bit, 1 16-bit, 2 float.
  std::int32_t bit_depth;
  // 1 a back-side layer is present, 2 the back side is shaded, 0 mirrored.
  std::int32_t backside_shading = 0;  // set-up
};
