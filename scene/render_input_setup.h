#pragma once
// The render thread's half of a frame's set-up: the tessellation inputs
// cached in the instance's record are made or rebuilt when the grid's size
// or the subdivision count changed, the control net is refreshed from the
// working grid, and the frame's RenderInput is completed from the record.
#include "scene/render_input.h"

namespace tolvek {

class GlEngine;
class IAbort;
class OndrafelTriangleMesh;

// Render thread only. Nothing is caught: GL and shader failures leave the
// job; objects already rebuilt stay in the record.
void prepare_tessellation_inputs(RenderInput& input, OndrafelTriangleMesh& mesh, GlEngine& engine,
                                 IAbort& abort);

// The settings RenderInput takes from the record: render mode, subdivisions,
// displacement and back-side shading.
void complete_render_input(RenderInput& input, const EffectSequenceData& record);

}  // namespace tolvek
