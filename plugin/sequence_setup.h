#pragma once
// The life of an instance's record: built by sequence set-up and re-setup,
// destroyed by sequence tear-down on the render thread.
#include <functional>
#include <memory>

#include "sdk/pf_effect.h"

namespace tolvek {
class OndrafelTriangleMesh;
}

// Makes the instance's triangle mesh; may throw or return none when memory
// is short.
using TriangleMeshMaker = std::function<std::shared_ptr<tolvek::OndrafelTriangleMesh>()>;

PF_Err handle_sequence_setup(PF_InData* in_data, PF_OutData* out_data);
// The same as set-up: the instance gets a fresh record.
PF_Err handle_sequence_resetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err handle_sequence_setdown(PF_InData* in_data, PF_OutData* out_data);

// Set-up with the triangle mesh made by `make_mesh`.
PF_Err set_up_sequence(PF_InData* in_data, PF_OutData* out_data,
                       const TriangleMeshMaker& make_mesh);
