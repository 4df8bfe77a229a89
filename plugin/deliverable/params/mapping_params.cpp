/*
 * Appends three groups of image-mapping controls: Displacement Mapping, Contour and Reflection
 * Mapping. Values that differ per deliverable come from kVariantDefaults. Contour's Soften Edges
 * switch is compiled in only when kBuildVariant is Kalivrant, which is why the two index headers
 * give Contour different lengths.
 */
#include "plugin/deliverable/build_variant.h"
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/deliverable/params/variant_defaults.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

using namespace tolvek::param_flags;

PF_Err add_displacement_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Displacement Mapping", 37, kCollapsed);
  add.layer("Displace Layer", 38, 0);
  // Popup choices count from 1, so the default 4 selects Blue.
  add.popup("Use Layer's", 39, kNotAnInput, {"RGB(Luma)", "Red", "Green", "Blue", "Alpha"}, 4);
  // Valid range, slider range and default all come from kVariantDefaults; the value shows one
  // decimal.
  add.fixed_slider("Displace Height", 40, kCollapsed, kVariantDefaults.displace_height_valid,
                   kVariantDefaults.displace_height_slider, kVariantDefaults.displace_height, 1);
  add.checkbox("Enable Polygonal Alpha Clip", 1240,
               kUseValueForOldProjects | kSupervise | kCannotTimeVary,
               kVariantDefaults.polygonal_alpha_clip, "Tied to Adaptive Tess.");
  add.checkbox("Premultiply", 1241, kUseValueForOldProjects | kCannotTimeVary, true, "");
  add.checkbox("Use Alpha as Mask", 49, kUseValueForOldProjects, false, "");
  add.group_end(41);
  return add.result();
}

PF_Err add_contour_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Contour", 1249, 0);
  add.float_slider("Alpha Level", 1211, 0, {0, 100}, {0, 100}, 50, 0, PF_ValueDisplayFlag_PERCENT);
  // Its slider spans twice the valid range; the host keeps values within it.
  add.float_slider("Pre-Blur", 1252, 0, {0, 100}, {0, 200}, kVariantDefaults.pre_blur, 2);
  add.checkbox("Disable Alpha Decal", 1251, kNotAnInput | kCannotTimeVary, true, "");
  // Decided at compile time, so an Ondrafel Pro build has no entry at all and its Contour group is
  // one entry shorter.
  if constexpr (kBuildVariant == BuildVariant::Kalivrant) {
    // With the extruded side walls on, the height map is sampled with a
    // transparent border instead of repeating its edge.
    add.checkbox("Soften Edges", 1255, kNotAnInput | kCannotTimeVary, true, "");
  }
  add.group_end(1250);
  return add.result();
}

PF_Err add_reflection_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Reflection Mapping", 1242, 0);
  add.layer("Reflection Layer", 1243, kNotAnInput);
  // Defaults to the first choice, Spherical.
  add.popup("Mapping", 1244, kNotAnInput, {"Spherical", "Cubic"}, 1);
  add.group_end(1245);
  return add.result();
}
