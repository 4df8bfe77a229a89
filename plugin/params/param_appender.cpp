/*
 * Fills host parameter records of each kind and appends them through append_param, which copies
 * the label in and adds the record at the end of the list. Every ParamAppender method but
 * fixed_slider goes through add, which keeps the first failing code and skips every later record.
 * fixed_slider checks that code itself, but it throws on its own refusal instead of recording it.
 */
#include "plugin/params/param_appender.h"

#include <string>

#include "plugin/params/fixed_slider_param.h"

namespace tolvek {

namespace {
constexpr float kFloatSliderCurveTolerance = 0.05f;
}  // namespace

PF_Err append_param(PF_InData* in_data, const char* label, PF_ParamDef& def) {
  // Each callback is tested before it is called, so a host that lacks any of them gets 515 instead
  // of a call through a null pointer.
  if (!in_data->utils || !in_data->utils->strcpy || !in_data->inter.add_param)
    return PF_Err_INVALID_CALLBACK;
  in_data->utils->strcpy(def.name, sizeof def.name, label);
  // An index of -1 appends at the end of the list, so the order of calls fixes each parameter's
  // index.
  return in_data->inter.add_param(in_data->effect_ref, -1, &def);
}

void ParamAppender::add(const char* label, PF_ParamDef& def) {
  // Only the first failing code is kept: once err_ is set, no later record reaches the host, and
  // result() names the first refusal.
  if (err_ == PF_Err_NONE) err_ = append_param(in_data_, label, def);
}

void ParamAppender::group_start(const char* label, A_long disk_id, A_long flags) {
  PF_ParamDef def{};
  def.param_type = PF_Param_GROUP_START;
  def.flags = flags;
  def.uu.id = disk_id;
  add(label, def);
}

void ParamAppender::group_end(A_long disk_id) {
  PF_ParamDef def{};
  def.param_type = PF_Param_GROUP_END;
  def.uu.id = disk_id;
  // The end of a group carries an empty label.
  add("", def);
}

void ParamAppender::fixed_slider(const char* label, A_long disk_id, A_long flags, ValueRange valid,
                                 ValueRange slider, double dephault, A_short precision,
                                 A_short display_flags) {
  // Skips when an earlier record failed, because add_fixed_slider_param does not go through add
  // and would otherwise still reach the host.
  if (err_ != PF_Err_NONE) return;
  // The default also serves as the starting value, and ui_flags is 0.
  add_fixed_slider_param(in_data_, label, 0, flags, to_fixed(dephault), to_fixed(dephault),
                         to_fixed(valid.min), to_fixed(valid.max), to_fixed(slider.min),
                         to_fixed(slider.max), precision, display_flags, disk_id);
}

void ParamAppender::float_slider(const char* label, A_long disk_id, A_long flags, ValueRange valid,
                                 ValueRange slider, double dephault, A_short precision,
                                 A_short display_flags) {
  PF_ParamDef def{};
  def.param_type = PF_Param_FLOAT_SLIDER;
  def.flags = flags;
  def.uu.id = disk_id;
  PF_FloatSliderDef& fs = def.u.fs_d;
  // value keeps the full double while the default and ranges are narrowed to PF_FpShort, so a
  // default such as 0.1 can differ slightly between the two fields.
  fs.value = dephault;
  fs.dephault = static_cast<PF_FpShort>(dephault);
  fs.valid_min = static_cast<PF_FpShort>(valid.min);
  fs.valid_max = static_cast<PF_FpShort>(valid.max);
  fs.slider_min = static_cast<PF_FpShort>(slider.min);
  fs.slider_max = static_cast<PF_FpShort>(slider.max);
  fs.precision = precision;
  fs.display_flags = display_flags;
  fs.curve_tolerance = kFloatSliderCurveTolerance;
  add(label, def);
}

void ParamAppender::int_slider(const char* label, A_long disk_id, A_long flags, A_long valid_min,
                               A_long valid_max, A_long slider_min, A_long slider_max,
                               A_long dephault) {
  PF_ParamDef def{};
  def.param_type = PF_Param_SLIDER;
  def.flags = flags;
  def.uu.id = disk_id;
  PF_SliderDef& sd = def.u.sd;
  sd.value = dephault;
  sd.dephault = dephault;
  sd.valid_min = valid_min;
  sd.valid_max = valid_max;
  sd.slider_min = slider_min;
  sd.slider_max = slider_max;
  add(label, def);
}

void ParamAppender::angle(const char* label, A_long disk_id, A_long flags, double degrees) {
  PF_ParamDef def{};
  def.param_type = PF_Param_ANGLE;
  def.flags = flags;
  def.uu.id = disk_id;
  def.u.ad.value = to_fixed(degrees);
  def.u.ad.dephault = to_fixed(degrees);
  add(label, def);
}

void ParamAppender::checkbox(const char* label, A_long disk_id, A_long flags, bool on,
                             const char* box_label) {
  PF_ParamDef def{};
  def.param_type = PF_Param_CHECKBOX;
  def.flags = flags;
  def.uu.id = disk_id;
  // Stores 1 or 0, and read_checkbox_param treats any nonzero value as on.
  def.u.bd.value = on ? 1 : 0;
  def.u.bd.dephault = on ? 1 : 0;
  // Only the pointer is stored, so box_label must stay alive until the host has made its copy.
  def.u.bd.u.nameptr = box_label;
  add(label, def);
}

void ParamAppender::popup(const char* label, A_long disk_id, A_long flags,
                          std::initializer_list<const char*> choices, A_short dephault) {
  // The choices are joined with '|' into one string, so {"A", "B", "C"} becomes "A|B|C" with
  // num_choices 3; the address test leaves the separator off before the first choice.
  std::string joined;
  for (const char* const& choice : choices) {
    if (&choice != choices.begin()) joined += '|';
    joined += choice;
  }
  PF_ParamDef def{};
  def.param_type = PF_Param_POPUP;
  def.flags = flags;
  def.uu.id = disk_id;
  def.u.pd.value = dephault;
  def.u.pd.dephault = dephault;
  def.u.pd.num_choices = static_cast<A_short>(choices.size());
  // namesptr points into joined, which lives only until this function returns, so the record is
  // handed to the host by add before then.
  def.u.pd.u.namesptr = joined.c_str();
  add(label, def);
}

void ParamAppender::layer(const char* label, A_long disk_id, A_long flags) {
  PF_ParamDef def{};
  def.param_type = PF_Param_LAYER;
  def.flags = flags;
  def.uu.id = disk_id;
  // The layer parameter starts with no layer chosen.
  def.u.ld.dephault = PF_LayerDefault_NONE;
  add(label, def);
}

void ParamAppender::color(const char* label, A_long disk_id, A_long flags, RgbColor dephault) {
  PF_ParamDef def{};
  def.param_type = PF_Param_COLOR;
  def.flags = flags;
  def.uu.id = disk_id;
  // Alpha is always full, so the caller supplies only the red, green and blue of the default.
  const PF_Pixel pixel{PF_MAX_CHAN8, dephault.red, dephault.green, dephault.blue};
  def.u.cd.value = pixel;
  def.u.cd.dephault = pixel;
  add(label, def);
}

}  // namespace tolvek
