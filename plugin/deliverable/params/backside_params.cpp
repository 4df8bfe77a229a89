// The backside controls exist in Tolvek Ondrafel Pro only.
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"
#include "plugin/suite_handler.h"

using namespace tolvek::param_flags;

// Declares the group (disk id 30), its layer (32) and the Shade popup (31, defaulting to its first
// choice, Mirror), and returns the appender's result instead of throwing.
PF_Err add_backside_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Backside Controls", 30, kNotAnInput | kCollapsed);
  add.layer("Layer", 32, kNotAnInput);
  add.popup("Shade", 31, kNotAnInput | kCannotInterp, {"Mirror", "Shaded"}, 1);
  add.group_end(33);
  return add.result();
}

// Throwing form of the call above.
PF_Err add_backside_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  tolvek::throw_on_host_error(add_backside_params(in_data, out_data));
  return PF_Err_NONE;
}
