/*
 * Appends the Generator group: instance count, opacity, a distribution popup and offsets, followed
 * by nested Rotations, Scale and Random Factors groups. Each nested group closes before the next
 * opens, and the outer group's end comes last. That gives 33 entries, which the index headers
 * mirror from kGenerator to kGeneratorEnd. Disk ids are fixed per parameter and do not follow the
 * declaration order, so a parameter keeps its id wherever it sits.
 */
#include <limits>

#include "plugin/deliverable/params/param_builders.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"

using namespace tolvek::param_flags;

namespace {
constexpr tolvek::ValueRange kOffset{0, 5000};
constexpr tolvek::ValueRange kScalePercent{-1000, 1000};
// The seed spans the whole non-negative int32 range, used as both the valid maximum and the slider
// maximum.
constexpr A_long kLargestSeed = std::numeric_limits<std::int32_t>::max();
constexpr A_long kDefaultSeed = 1197739;
}  // namespace

PF_Err add_generator_params(PF_InData* in_data, PF_OutData*) {
  tolvek::ParamAppender add(in_data);
  add.group_start("Generator", 1167, 0);
  // Instances accepts 1 to 1000, but the slider shows only 1 to 100; the default is 1.
  add.int_slider("Instances", 1168, kNotAnInput, 1, 1000, 1, 100, 1);
  // Opacity accepts ±100 with a ±20 slider, default 0.
  add.float_slider("Opacity", 1197, kNotAnInput, {-100, 100}, {-20, 20}, 0, 2);
  add.popup("Spatial Distribution", 1173, kNotAnInput,
            {"Behind Master", "In Front of Master", "Distribute Equally From Center"}, 1);
  add.float_slider("Instance Offset X", 1176, kNotAnInput, kOffset, kOffset, 0, 2);
  add.float_slider("Instance Offset Y", 1177, kNotAnInput, kOffset, kOffset, 0, 2);
  // Only the Z offset defaults away from zero, to 100.
  add.float_slider("Instance Offset Z", 1171, kNotAnInput, kOffset, kOffset, 100, 2);

  add.group_start("Rotations", 1202, 0);
  add.angle("Spiral Rotation X", 1169, kNotAnInput | kCollapsed, 0);
  add.angle("Spiral Rotation Y", 1170, kNotAnInput | kCollapsed, 0);
  add.angle("Spiral Rotation Z", 1181, kNotAnInput | kCollapsed, 0);
  add.angle("Incremental Rotation X", 1182, kNotAnInput | kCollapsed, 0);
  add.angle("Incremental Rotation Y", 1183, kNotAnInput | kCollapsed, 0);
  add.angle("Incremental Rotation Z", 1184, kNotAnInput | kCollapsed, 0);
  add.group_end(1203);

  add.group_start("Scale", 1204, 0);
  // Each scale slider defaults to 100 within ±1000, shown as a percent.
  add.float_slider("Uniform Scale X", 1188, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Uniform Scale Y", 1189, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Uniform Scale Z", 1190, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Incremental Scale X", 1191, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Incremental Scale Y", 1192, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.float_slider("Incremental Scale Z", 1193, kNotAnInput, kScalePercent, kScalePercent, 100, 2,
                   PF_ValueDisplayFlag_PERCENT);
  add.group_end(1205);

  add.group_start("Random Factors", 1198, 0);
  add.popup("Random Statistical Model", 1174, kNotAnInput, {"Normal", "Uniform"}, 1);
  add.int_slider("Random Seed", 1175, kNotAnInput, 0, kLargestSeed, 0, kLargestSeed, kDefaultSeed);
  // Amplitude accepts 0 to 100, while the slider covers only 0 to 1.
  add.float_slider("Random Amplitude", 1200, kNotAnInput, {0, 100}, {0, 1}, 0, 2);
  add.checkbox("Randomize All", 1201, kNotAnInput | kCannotTimeVary, false, "");
  add.checkbox("Randomize Instance Offset", 1178, kNotAnInput | kCannotTimeVary, false, "");
  add.checkbox("Randomize Rotations", 1185, kNotAnInput | kCannotTimeVary, false, "");
  add.checkbox("Randomize Scale", 1194, kNotAnInput | kCannotTimeVary, false, "");
  add.group_end(1199);
  add.group_end(1172);
  return add.result();
}
