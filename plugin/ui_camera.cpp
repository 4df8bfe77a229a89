/*
 * Refreshes the record's composition size on every call, and fills its render and layer sizes and
 * downsample factors only once.
 */
#include "plugin/ui_camera.h"

#include "plugin/composition_queries.h"
#include "plugin/downsample_factor.h"

void update_ui_camera(const PF_InData* in_data, EffectSequenceData& record) {
  const tolvek::TSize2D<std::int32_t> comp = tolvek::get_comp_dimensions(in_data);
  record.comp_width = comp.width;
  record.comp_height = comp.height;
  // A nonzero render width means the sizes were already set, so they are kept.
  if (record.render_width != 0) return;
  record.render_width = record.layer_width = comp.width;
  record.render_height = record.layer_height = comp.height;
  record.downsample_x = tolvek::downsample_factor(in_data->downsample_x);
  record.downsample_y = tolvek::downsample_factor(in_data->downsample_y);
}
