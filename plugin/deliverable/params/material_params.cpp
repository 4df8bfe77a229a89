/*
 * Appends the Material Properties group: seven percent sliders with whole-number display. Each
 * uses the same 0 to 100 range for valid values and slider, in the order the index headers list
 * from kAmbient to kReflectivity.
 */
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

using namespace tolvek::param_flags;

namespace {
constexpr tolvek::ValueRange kPercent{0, 100};
}  // namespace

PF_Err add_material_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Material Properties", 25, kNotAnInput | kCollapsed);
  add.float_slider("Ambient", 63, kNotAnInput, kPercent, kPercent, 100, 0,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Diffuse", 26, kNotAnInput, kPercent, kPercent, 50, 0,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Specular", 27, kNotAnInput, kPercent, kPercent, 50, 0,
                   PF_ValueDisplayFlag_PERCENT);
  // Shininess alone defaults to 5; Diffuse and Specular default to 50, and the rest to 100.
  add.float_slider("Shininess", 28, kNotAnInput, kPercent, kPercent, 5, 0,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Metal", 64, kNotAnInput, kPercent, kPercent, 100, 0,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Opacity", 1155, kNotAnInput, kPercent, kPercent, 100, 0,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Reflectivity", 1246, kNotAnInput, kPercent, kPercent, 100, 0,
                   PF_ValueDisplayFlag_PERCENT);
  add.group_end(29);
  return add.result();
}
