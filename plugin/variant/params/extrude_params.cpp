/*
 * Declares the extrusion group with its one thickness slider, 1 to 2000 on both ranges with
 * default 40, plus a wrapper that throws on a non-zero result.
 */
#include "plugin/params/param_appender.h"
#include "plugin/suite_handler.h"
#include "plugin/variant/params/variant_param_builders.h"

PF_Err add_extrude_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("3D Extrude", 1253, 0);
  add.float_slider("Extrusion Thickness", 1235, 0, {1, 2000}, {1, 2000}, 40, 2);
  add.group_end(1254);
  return add.result();
}

PF_Err add_extrude_params_or_throw(PF_InData* in_data, PF_OutData* out_data) {
  tolvek::throw_on_host_error(add_extrude_params(in_data, out_data));
  return PF_Err_NONE;
}
