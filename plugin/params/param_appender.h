#pragma once
// Declaring parameters one after another at the end of the host's list.
// ParamAppender stops at the first refusal: what follows it is not offered,
// and result() gives the host's code.
#include <cstdint>
#include <initializer_list>

#include "sdk/pf_effect.h"

namespace tolvek {

// Copies `label` into the record with the host's string copy and appends the
// record; returns the host's code, or 515 when the host lacks either callback.
PF_Err append_param(PF_InData* in_data, const char* label, PF_ParamDef& def);

struct ValueRange {
  double min;
  double max;
};

struct RgbColor {
  std::uint8_t red, green, blue;
};

class ParamAppender {
 public:
  explicit ParamAppender(PF_InData* in_data) : in_data_(in_data) {}

  void group_start(const char* label, A_long disk_id, A_long flags);
  void group_end(A_long disk_id);
  // Fixed-point sliders throw on refusal (see add_fixed_slider_param).
  void fixed_slider(const char* label, A_long disk_id, A_long flags, ValueRange valid,
                    ValueRange slider, double dephault, A_short precision,
                    A_short display_flags = PF_ValueDisplayFlag_NONE);
  void float_slider(const char* label, A_long disk_id, A_long flags, ValueRange valid,
                    ValueRange slider, double dephault, A_short precision,
                    A_short display_flags = PF_ValueDisplayFlag_NONE);
  void int_slider(const char* label, A_long disk_id, A_long flags, A_long valid_min,
                  A_long valid_max, A_long slider_min, A_long slider_max, A_long dephault);
  void angle(const char* label, A_long disk_id, A_long flags, double degrees);
  // `box_label` is the text beside the box; it must outlive the host's copy.
  void checkbox(const char* label, A_long disk_id, A_long flags, bool on, const char* box_label);
  // `dephault` counts from 1.
  void popup(const char* label, A_long disk_id, A_long flags,
             std::initializer_list<const char*> choices, A_short dephault);
  void layer(const char* label, A_long disk_id, A_long flags);
  void color(const char* label, A_long disk_id, A_long flags, RgbColor dephault);
  // A record filled by the caller; the label is copied in here.
  void add(const char* label, PF_ParamDef& def);

  PF_Err result() const { return err_; }

 private:
  PF_InData* in_data_;
  PF_Err err_ = PF_Err_NONE;
};

}  // namespace tolvek
