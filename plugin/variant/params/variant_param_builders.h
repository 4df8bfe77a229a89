#pragma once
// The builders of the groups that only Tolvek Kalivrant declares, and their
// throwing wrappers, which turn a non-zero result into
// tolvek::PFErrException.
#include "sdk/pf_effect.h"

// The extrusion group: its thickness pushes the front and the back of the
// extruded surface apart.
PF_Err add_extrude_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_extrude_params_or_throw(PF_InData* in_data, PF_OutData* out_data);

// The deformation group: a twist, bend or bulge applied inside a box.
PF_Err add_deformation_params(PF_InData* in_data, PF_OutData* out_data);
PF_Err add_deformation_params_or_throw(PF_InData* in_data, PF_OutData* out_data);
