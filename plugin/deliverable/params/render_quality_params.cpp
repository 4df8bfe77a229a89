/*
 * Declares the Render Quality, Tessellation and Colors parameters by appending them through a
 * tolvek::ParamAppender, which keeps the first error. Each builder's return value is add.result().
 * A group_start opens a group and the group_end with its own number closes it. Parameters
 * therefore belong to whichever group is open when they are added, and moving a call across a
 * group_end moves the parameter out of that group. Two defaults come from kVariantDefaults and
 * differ between the two deliverables.
 */
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/deliverable/params/variant_defaults.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

using namespace tolvek::param_flags;

PF_Err add_render_quality_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Render Quality", 34, kCollapsed);
  add.popup("Render Mode", 43, kNotAnInput | kCannotInterp, {"Wireframe", "Full Render", "Depth"},
            2);
  add.popup("Antialiasing", 65, kNotAnInput,
            {"None", "Low", "Medium", "High", "Very High", "Ultra High"}, 3);
  add.popup("3D Transparency", 1154, kNotAnInput,
            {"Disabled", "2 layers", "4 layers", "All layers"}, 1);
  add.group_start("Advanced", 1236, 0);
  add.float_slider("Min Light Grazing Angle", 1238, kNotAnInput, {0, 22.5}, {0, 22.5}, 0, 2);
  add.float_slider("Light/Object Min Distance", 1239, kNotAnInput, {5, 1000}, {5, 1000}, 50, 2);
  add.group_end(1237);
  // Render Quality closes here, so Tessellation becomes a sibling group rather than a child of
  // Render Quality.
  add.group_end(36);

  add.group_start("Tessellation", 1206, 0);
  add.checkbox("Adaptive", 1208, kSupervise | kCannotTimeVary,
               kVariantDefaults.adaptive_tessellation, "");
  // The slider shows 32 to 512, but typed values up to 1000 are accepted. The sequence update caps
  // the value it uses at 600, or at 256 when Adaptive is on.
  add.fixed_slider("Subdivisions", 35, kCollapsed | kCannotTimeVary, {32, 1000}, {32, 512}, 100, 0);
  add.int_slider("Max Iterations", 1209, 0, 4, 10, 4, 10, 8);
  add.float_slider("Tolerance", 1210, 0, {0.01, 100}, {0.01, 2}, 0.05, 2);
  add.group_end(1207);
  return add.result();
}

PF_Err add_colors_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  // The group itself carries kNotAnInput, and so does each colour inside it. Each colour is an RGB
  // triple from 0 to 255.
  add.group_start("Grid and Controls Colors", 50, kNotAnInput);
  add.color("Grid Color", 57, kNotAnInput | kUseValueForOldProjects, {255, 255, 0});
  add.color("Control Color", 53, kNotAnInput | kUseValueForOldProjects, {0, 0, 255});
  add.color("Tangent Color", 55, kNotAnInput | kUseValueForOldProjects, {0, 255, 0});
  add.color("Anchor Color", 59, kNotAnInput | kUseValueForOldProjects, {255, 0, 0});
  add.group_end(60);
  // The display switch stands outside the colours group.
  add.checkbox("Grid and Controls", 51, kNotAnInput | kUseValueForOldProjects,
               kVariantDefaults.grid_display, "Display");
  return add.result();
}
