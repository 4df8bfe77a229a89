#pragma once
// Everything the render thread needs for one frame, gathered on the host
// thread: the parameters checked out and read, the record updated, the
// camera, lights and material, pixel views of the layers, the grid and
// tessellation settings (set up on the render thread on the way), the
// instancing and deformation settings and the quality choices.
#include <cstdint>
#include <memory>

#include "core/abort.h"
#include "engine/render_thread.h"
#include "plugin/deliverable/variant_frame_settings.h"
#include "scene/time_variable_parameters.h"
#include "sdk/pf_effect.h"

// The smart-render handler's frame set-up. Host errors are thrown as
// PFErrException; failures of the set-up jobs come back as the render
// thread rethrows them. Releasing the result checks the parameters back in.
std::shared_ptr<tolvek::TimeVariableParameters> assemble_time_variable_parameters(
    tolvek::RenderThread& render_thread, tolvek::IAbort& abort, const PF_InData* in_data,
    PF_EffectWorld* input_world, int param_count);
