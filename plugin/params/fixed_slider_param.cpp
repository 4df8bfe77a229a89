/*
 * Builds one fixed-slider record from its arguments and appends it. A refusal is thrown instead of
 * being returned.
 */
#include "plugin/params/fixed_slider_param.h"

#include "plugin/params/param_appender.h"
#include "plugin/suite_handler.h"

void add_fixed_slider_param(PF_InData* in_data, const char* label, A_long ui_flags, A_long flags,
                            PF_Fixed value, PF_Fixed dephault, PF_Fixed valid_min,
                            PF_Fixed valid_max, PF_Fixed slider_min, PF_Fixed slider_max,
                            A_short precision, A_short display_flags, A_long disk_id) {
  PF_ParamDef def{};
  def.param_type = PF_Param_FIX_SLIDER;
  // ui_flags is OR-ed into the zeroed record, while flags replaces its field; both start at zero
  // here, so either way the record ends up with the given bits.
  def.ui_flags |= ui_flags;
  def.flags = flags;
  PF_FixedSliderDef& fd = def.u.fd;
  fd.value = value;
  fd.dephault = dephault;
  fd.valid_min = valid_min;
  fd.valid_max = valid_max;
  fd.slider_min = slider_min;
  fd.slider_max = slider_max;
  fd.precision = precision;
  fd.display_flags = display_flags;
  def.uu.id = disk_id;
  // A host that lacks the copy or add callback yields 515 from append_param, and that code is
  // thrown like any refusal.
  tolvek::throw_on_host_error(tolvek::append_param(in_data, label, def));
}
