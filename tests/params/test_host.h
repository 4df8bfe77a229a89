#pragma once
// A stand-in for the host during parameter set-up: its in-data sends
// add_param and register_ui to a ParamRegistry and hands out heap handles.
#include "host/param_registry.h"
#include "sdk/pf_effect.h"

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  PF_InData* in_data() { return &in_data_; }
  PF_OutData* out_data() { return &out_data_; }
  fxhost::ParamRegistry& registry() { return registry_; }

  int add_param_calls() const { return add_param_calls_; }
  // Makes register_ui answer `code`.
  void refuse_register_ui(PF_Err code) { register_ui_refusal_ = code; }

  // Handles made by the utility callbacks and not yet disposed, all hosts.
  static int live_handles();

 private:
  static PF_Err add_param(PF_ProgPtr effect_ref, A_long index, PF_ParamDefPtr def);
  static PF_Err register_ui(PF_ProgPtr effect_ref, PF_CustomUIInfo* info);

  fxhost::ParamRegistry registry_;
  PF_UtilCallbacks utils_{};
  PF_InData in_data_{};
  PF_OutData out_data_{};
  int add_param_calls_ = 0;
  PF_Err register_ui_refusal_ = PF_Err_NONE;
};
