#pragma once
// An effect linked into the test: it declares the parameters it is given,
// keeps a sequence record in a host handle the way a well-behaved effect
// does, and notes every command with what the host passed.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/effect/arbitrary_data.h"
#include "host/host_services.h"
#include "sdk/pf_param_change.h"

struct SeenCommand {
  PF_Cmd command;
  PF_Handle sequence_data;
  A_long current_time, time_step;
  A_u_long time_scale;
  std::vector<PF_ParamDef> params;  // empty when the host passed none
  PF_ParamIndex changed_index = -1;
};

class StandInEffect {
 public:
  static constexpr std::int32_t kTag = 34610;

  // Added to the host's list before any instance is made.
  std::vector<PF_ParamDef> params;
  // Faults on request.
  bool leave_locked_in_update = false;
  bool keep_sequence_at_tear_down = false;
  // Runs inside the user-changed-parameter command, with the array.
  std::function<void(PF_ParamDef*[])> on_change;
  // Runs first in every command, with the call's in-data.
  std::function<void(PF_Cmd, PF_InData*)> on_command;

  std::vector<SeenCommand> seen;

  void declare(fxhost::HostServices& host) {
    host.params().begin_setup();
    for (PF_ParamDef& def : params) host.params().add_param(-1, &def);
  }

  fxhost::EntryFunction entry() {
    return [this](PF_Cmd command, PF_InData* in, PF_OutData* out, PF_ParamDef* p[], PF_LayerDef*,
                  void* extra) { return run(command, in, out, p, extra); };
  }

  std::vector<PF_Cmd> commands() const {
    std::vector<PF_Cmd> list;
    for (const SeenCommand& s : seen) list.push_back(s.command);
    return list;
  }

 private:
  PF_Err run(PF_Cmd command, PF_InData* in, PF_OutData* out, PF_ParamDef* p[], void* extra) {
    SeenCommand s{command, in->sequence_data, in->current_time, in->time_step, in->time_scale, {}};
    if (p)
      for (std::size_t i = 0; i < std::size_t(in->num_params); ++i) s.params.push_back(*p[i]);
    PF_UtilCallbacks& u = *in->utils;
    if (on_command) on_command(command, in);
    switch (command) {
      case PF_Cmd_SEQUENCE_SETUP: {
        PF_Handle h = u.host_new_handle(sizeof kTag);
        std::memcpy(u.host_lock_handle(h), &kTag, sizeof kTag);
        u.host_unlock_handle(h);
        out->sequence_data = h;
        break;
      }
      case PF_Cmd_SEQUENCE_SETDOWN:
        if (!keep_sequence_at_tear_down) u.host_dispose_handle(in->sequence_data);
        out->sequence_data = nullptr;
        break;
      case PF_Cmd_USER_CHANGED_PARAM:
        s.changed_index = static_cast<PF_UserChangedParamExtra*>(extra)->param_index;
        if (on_change) on_change(p);
        break;
      default: {
        // Every other command reads the record it was given.
        std::int32_t tag = 0;
        if (in->sequence_data) {
          std::memcpy(&tag, u.host_lock_handle(in->sequence_data), sizeof tag);
          if (!(leave_locked_in_update && command == PF_Cmd_UPDATE_PARAMS_UI))
            u.host_unlock_handle(in->sequence_data);
        }
        if (tag != kTag) return PF_Err_INTERNAL_STRUCT_DAMAGED;
      }
    }
    seen.push_back(s);
    return PF_Err_NONE;
  }
};

inline PF_ParamDef float_slider(A_long id, double value, float low = -1e6f, float high = 1e6f) {
  PF_ParamDef def{};
  def.param_type = PF_Param_FLOAT_SLIDER;
  def.uu.id = id;
  def.u.fs_d.value = value;
  def.u.fs_d.dephault = static_cast<float>(value);
  def.u.fs_d.valid_min = def.u.fs_d.slider_min = low;
  def.u.fs_d.valid_max = def.u.fs_d.slider_max = high;
  return def;
}

inline PF_ParamDef slider(A_long id, A_long value, A_long flags = 0) {
  PF_ParamDef def{};
  def.param_type = PF_Param_SLIDER;
  def.uu.id = id;
  def.flags = flags;
  def.u.sd.value = def.u.sd.dephault = value;
  def.u.sd.valid_min = def.u.sd.slider_min = -1000;
  def.u.sd.valid_max = def.u.sd.slider_max = 1000;
  return def;
}

inline PF_ParamDef checkbox(A_long id, bool value) {
  PF_ParamDef def{};
  def.param_type = PF_Param_CHECKBOX;
  def.uu.id = id;
  def.u.bd.value = def.u.bd.dephault = value ? 1 : 0;
  def.u.bd.u.nameptr = "";
  return def;
}

// The stand-in declares no arbitrary data.
class NoArbitraryData : public fxhost::ArbitraryData {
 public:
  PF_Handle copy(int, PF_Handle) override { return nullptr; }
  void dispose(int, PF_Handle) override {}
  PF_Handle interpolate(int, PF_Handle, PF_Handle, double) override { return nullptr; }
  bool equal(int, PF_Handle, PF_Handle) override { return true; }
  std::vector<std::uint8_t> flatten(int, PF_Handle) override { return {}; }
  PF_Handle unflatten(int, const std::vector<std::uint8_t>&, std::string&) override {
    return nullptr;
  }
};
