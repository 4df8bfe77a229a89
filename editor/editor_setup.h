#pragma once
// What a deliverable hands its editor: its parameter layout, the update that
// brings an instance's record up to date as a frame would, and its about
// picture.
#include <cstdint>

#include "editor/editor_param_layout.h"
#include "sdk/pf_effect.h"

namespace tolvek {

// 32-bit BGRA pixels with straight alpha, rows packed top to bottom.
struct EditorPicture {
  std::int32_t width;
  std::int32_t height;
  std::int32_t bytes_per_pixel;
  const std::uint8_t* pixels;
};

// Takes its own locks of the record and the grid value; the editor passes no
// input world, so the layer size keeps its last value.
using RecordUpdate = PF_Err (*)(const PF_InData* in_data, PF_ParamDef* params[],
                                PF_EffectWorld* input_world);

struct EditorSetup {
  EditorParamLayout params;
  RecordUpdate update_record;
  EditorPicture about_picture;
};

}  // namespace tolvek
