#pragma once
// The host's list of an effect's parameters, filled during parameter set-up
// through the add_param and register_ui callbacks. It keeps its own copy of
// every definition, so the effect's buffers may go away after each call, and
// it refuses what the real host would refuse.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/pf_custom_ui.h"
#include "sdk/pf_effect.h"

namespace fxhost {

// "FIX_SLIDER" for PF_Param_FIX_SLIDER; an empty text for an unknown type.
const char* param_type_name(PF_ParamType type);

// One accepted definition. The texts it points at (popup choices, checkbox
// label) point into this record, which is never moved once made.
class RegisteredParam {
 public:
  explicit RegisteredParam(const PF_ParamDef& def);
  RegisteredParam(const RegisteredParam&) = delete;
  RegisteredParam& operator=(const RegisteredParam&) = delete;

  const PF_ParamDef& def() const { return def_; }
  std::string name() const { return def_.name; }
  // The popup's choices, split at '|'.
  std::vector<std::string> choices() const;
  const std::string& checkbox_label() const { return checkbox_label_; }

 private:
  PF_ParamDef def_;
  std::string choices_;
  std::string checkbox_label_;
};

struct CustomUIRegistration {
  PF_CustomUIInfo info;
  std::size_t param_count;  // parameters in the list when it was registered
};

class ParamRegistry {
 public:
  // Disposes the default handles of accepted arbitrary-data parameters, which
  // the host owns from acceptance on.
  // Called with the parameter's index and its default handle.
  using HandleDisposer = std::function<void(std::size_t, PF_Handle)>;

  explicit ParamRegistry(HandleDisposer dispose_handle = {});
  ~ParamRegistry();
  ParamRegistry(const ParamRegistry&) = delete;
  ParamRegistry& operator=(const ParamRegistry&) = delete;

  // Forgets any earlier set-up and holds only the input layer, index 0.
  void begin_setup();

  // The add_param callback: index -1 (or the current count) appends. Returns
  // 0, or the host's refusal with error() saying why.
  PF_Err add_param(A_long index, const PF_ParamDef* def);
  // The register_ui callback: one registration per set-up.
  PF_Err register_ui(const PF_CustomUIInfo* info);
  // What the host checks when set-up returns: the effect's parameter count
  // matches the list and every group is closed.
  PF_Err verify_setup(A_long num_params);

  // Refuses the `call`-th add_param call (1-based, counted from
  // begin_setup) with `code`.
  void fail_add_param_at(std::size_t call, PF_Err code);

  // add_param calls since begin_setup, refused ones included.
  std::size_t add_calls() const { return add_calls_; }
  std::size_t size() const { return params_.size(); }
  const RegisteredParam& at(std::size_t index) const { return params_.at(index); }
  // The start of the innermost group a parameter lies in: for a group's end
  // the group it closes; nothing for a parameter outside every group.
  std::optional<std::size_t> group_of(std::size_t index) const { return groups_.at(index); }
  const std::vector<CustomUIRegistration>& ui_registrations() const { return ui_registrations_; }
  const std::string& error() const { return error_; }

 private:
  PF_Err refuse(PF_Err code, std::string why);
  PF_Err check(const PF_ParamDef& def);
  void release_handles();

  HandleDisposer dispose_handle_;
  std::deque<RegisteredParam> params_;
  std::vector<std::size_t> open_groups_;
  std::vector<std::optional<std::size_t>> groups_;  // by index, see group_of
  std::map<A_long, std::size_t> valued_ids_;        // disk id -> index
  std::vector<CustomUIRegistration> ui_registrations_;
  std::size_t add_calls_ = 0;
  std::optional<std::pair<std::size_t, PF_Err>> injected_failure_;
  std::string error_;
};

}  // namespace fxhost
