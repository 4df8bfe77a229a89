/*
 * Validates and records the definitions an effect sends during parameter set-up. begin_setup
 * resets the list to the input layer. Each add_param call runs check and, on success, appends a
 * RegisteredParam, updating the open groups, each parameter's enclosing group and the disk ids in
 * use. register_ui records the custom interface, and verify_setup compares counts and confirms
 * every group closed once set-up returns. Each refusal stores its reason in error_, and each
 * accepted add_param clears it.
 */
#include "host/effect/param_registry.h"

#include <algorithm>
#include <cstring>

namespace fxhost {

namespace {

// Group markers hold no value, so they are left out of the disk-id uniqueness check.
bool is_group_marker(PF_ParamType type) {
  return type == PF_Param_GROUP_START || type == PF_Param_GROUP_END;
}

template <typename T>
bool in_order(T low, T high) {
  // Written with < alone so that equal bounds count as in order, for example a valid range of 5 to
  // 5.
  return !(high < low);
}

// Valid range, slider range and default of a slider-like definition, or
// nothing for other types.
struct Ranges {
  double valid_min, valid_max, slider_min, slider_max, dephault;
};

// Widens all three slider kinds to double so that one check serves them. Fixed values stay in
// their raw units, which is enough for comparing bounds within the same definition.
std::optional<Ranges> slider_ranges(const PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_SLIDER: {
      const PF_SliderDef& s = def.u.sd;
      return Ranges{double(s.valid_min), double(s.valid_max), double(s.slider_min),
                    double(s.slider_max), double(s.dephault)};
    }
    case PF_Param_FIX_SLIDER: {
      const PF_FixedSliderDef& s = def.u.fd;
      return Ranges{double(s.valid_min), double(s.valid_max), double(s.slider_min),
                    double(s.slider_max), double(s.dephault)};
    }
    case PF_Param_FLOAT_SLIDER: {
      const PF_FloatSliderDef& s = def.u.fs_d;
      return Ranges{s.valid_min, s.valid_max, s.slider_min, s.slider_max, s.dephault};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

const char* param_type_name(PF_ParamType type) {
  switch (type) {
    case PF_Param_LAYER:
      return "LAYER";
    case PF_Param_SLIDER:
      return "SLIDER";
    case PF_Param_FIX_SLIDER:
      return "FIX_SLIDER";
    case PF_Param_ANGLE:
      return "ANGLE";
    case PF_Param_CHECKBOX:
      return "CHECKBOX";
    case PF_Param_COLOR:
      return "COLOR";
    case PF_Param_POINT:
      return "POINT";
    case PF_Param_POPUP:
      return "POPUP";
    case PF_Param_NO_DATA:
      return "NO_DATA";
    case PF_Param_FLOAT_SLIDER:
      return "FLOAT_SLIDER";
    case PF_Param_ARBITRARY_DATA:
      return "ARBITRARY_DATA";
    case PF_Param_GROUP_START:
      return "GROUP_START";
    case PF_Param_GROUP_END:
      return "GROUP_END";
    case PF_Param_BUTTON:
      return "BUTTON";
    default:
      return "";
  }
}

// Copies the popup choices and the checkbox label into this record and points the definition at
// the copies, so the effect's strings need not outlive the add_param call. The pointers would
// dangle if the record moved. For that reason copying is deleted, and the registry stores records
// in a deque, whose emplace_back leaves existing elements in place.
RegisteredParam::RegisteredParam(const PF_ParamDef& def) : def_(def) {
  if (def_.param_type == PF_Param_POPUP) {
    choices_ = def.u.pd.u.namesptr;
    def_.u.pd.u.namesptr = choices_.c_str();
  } else if (def_.param_type == PF_Param_CHECKBOX) {
    checkbox_label_ = def.u.bd.u.nameptr;
    def_.u.bd.u.nameptr = checkbox_label_.c_str();
  }
}

std::vector<std::string> RegisteredParam::choices() const {
  std::vector<std::string> list;
  if (def_.param_type != PF_Param_POPUP) return list;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = choices_.find('|', start);
    // Every '|' closes a choice, so "A|B|" gives "A", "B" and a final empty choice, and an empty
    // string gives one empty choice. This matches check's count of bars plus one.
    list.push_back(choices_.substr(start, bar - start));
    if (bar == std::string::npos) return list;
    start = bar + 1;
  }
}

ParamRegistry::ParamRegistry(HandleDisposer dispose_handle)
    : dispose_handle_(std::move(dispose_handle)) {
  // The input layer is present from construction on, not only after an explicit begin_setup.
  begin_setup();
}

ParamRegistry::~ParamRegistry() { release_handles(); }

void ParamRegistry::release_handles() {
  if (!dispose_handle_) return;
  for (std::size_t i = 0; i < params_.size(); ++i) {
    const PF_ParamDef& def = params_[i].def();
    if (def.param_type == PF_Param_ARBITRARY_DATA && def.u.arb_d.dephault)
      dispose_handle_(i, def.u.arb_d.dephault);
  }
}

void ParamRegistry::begin_setup() {
  release_handles();
  params_.clear();
  open_groups_.clear();
  // One empty entry for the input layer keeps groups_ indexed like params_. injected_failure_ is
  // not cleared, so a requested failure applies again with the call count restarted.
  groups_.assign(1, std::nullopt);
  valued_ids_.clear();
  ui_registrations_.clear();
  add_calls_ = 0;
  error_.clear();
  PF_ParamDef input{};
  input.param_type = PF_Param_LAYER;
  params_.emplace_back(input);
}

void ParamRegistry::fail_add_param_at(std::size_t call, PF_Err code) {
  injected_failure_ = std::make_pair(call, code);
}

PF_Err ParamRegistry::refuse(PF_Err code, std::string why) {
  error_ = std::move(why);
  return code;
}

PF_Err ParamRegistry::add_param(A_long index, const PF_ParamDef* def) {
  // The count advances before any check, so refused calls also advance the count that
  // fail_add_param_at matches.
  ++add_calls_;
  const std::string at = "parameter " + std::to_string(params_.size()) + ": ";
  if (injected_failure_ && injected_failure_->first == add_calls_)
    return refuse(injected_failure_->second, at + "refused on request");
  if (!def) return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "no definition");
  if (index != -1 && index != static_cast<A_long>(params_.size()))
    return refuse(PF_Err_INVALID_INDEX, at + "index " + std::to_string(index) + " is not the end");
  if (PF_Err err = check(*def)) return err;

  const std::size_t new_index = params_.size();
  // A parameter's group is the innermost open start. A group start is recorded before it is
  // pushed, so it belongs to the enclosing group. An end is recorded before the pop, so it gets
  // the start it closes. For a start at 1, a slider at 2 and an end at 3, parameters 2 and 3 both
  // get group 1.
  if (open_groups_.empty())
    groups_.emplace_back();
  else
    groups_.push_back(open_groups_.back());
  if (def->param_type == PF_Param_GROUP_START) open_groups_.push_back(new_index);
  if (def->param_type == PF_Param_GROUP_END) open_groups_.pop_back();
  if (!is_group_marker(def->param_type)) valued_ids_[def->uu.id] = new_index;
  params_.emplace_back(*def);
  error_.clear();
  return PF_Err_NONE;
}

PF_Err ParamRegistry::check(const PF_ParamDef& def) {
  const std::string at = "parameter " + std::to_string(params_.size()) + ": ";
  if (*param_type_name(def.param_type) == '\0')
    return refuse(PF_Err_UNRECOGNIZED_PARAM_TYPE,
                  at + "unknown type " + std::to_string(def.param_type));
  // The name must end within its fixed buffer, because name() reads it as a C string.
  if (std::memchr(def.name, '\0', sizeof def.name) == nullptr)
    return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "name not terminated");
  if (def.param_type == PF_Param_GROUP_END && open_groups_.empty())
    return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "group end without a start");

  if (!is_group_marker(def.param_type)) {
    const auto same_id = valued_ids_.find(def.uu.id);
    if (same_id != valued_ids_.end())
      return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "disk id " + std::to_string(def.uu.id) +
                                                   " already used by parameter " +
                                                   std::to_string(same_id->second));
  }

  if (def.param_type == PF_Param_POPUP) {
    const PF_PopupDef& pd = def.u.pd;
    if (!pd.u.namesptr) return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "popup without choices");
    const std::string names = pd.u.namesptr;
    // Choices are separated by '|', so "Low|Mid|High" counts 3. The default is 1-based and must
    // lie in 1 to num_choices.
    const long count = 1 + std::count(names.begin(), names.end(), '|');
    if (pd.num_choices != count)
      return refuse(PF_Err_BAD_CALLBACK_PARAM,
                    at + "popup declares " + std::to_string(pd.num_choices) +
                        " choices but its string holds " + std::to_string(count));
    if (pd.dephault < 1 || pd.dephault > pd.num_choices)
      return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "popup default is not one of its choices");
  }
  if (def.param_type == PF_Param_CHECKBOX && !def.u.bd.u.nameptr)
    return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "checkbox without a label text");

  // A slider may reach past the valid range; the value may not.
  if (const std::optional<Ranges> r = slider_ranges(def)) {
    if (!in_order(r->valid_min, r->valid_max) || !in_order(r->slider_min, r->slider_max))
      return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "slider range upside down");
    // For example, with a valid range of 0 to 100 and a slider range of 0 to 200, a default of 50
    // passes and 150 is refused.
    if (r->dephault < r->valid_min || r->dephault > r->valid_max)
      return refuse(PF_Err_BAD_CALLBACK_PARAM, at + "default outside the valid range");
  }
  return PF_Err_NONE;
}

PF_Err ParamRegistry::register_ui(const PF_CustomUIInfo* info) {
  if (!info) return refuse(PF_Err_BAD_CALLBACK_PARAM, "custom interface: no description");
  if (!ui_registrations_.empty())
    return refuse(PF_Err_BAD_CALLBACK_PARAM, "custom interface: registered twice in one set-up");
  // The count includes the input layer: registering after adding three parameters records 4.
  ui_registrations_.push_back({*info, params_.size()});
  return PF_Err_NONE;
}

PF_Err ParamRegistry::verify_setup(A_long num_params) {
  // The effect's count must include the input layer, so three added parameters mean num_params 4.
  if (num_params != static_cast<A_long>(params_.size()))
    return refuse(PF_Err_INTERNAL_STRUCT_DAMAGED, "parameter count " + std::to_string(num_params) +
                                                      " but " + std::to_string(params_.size()) +
                                                      " parameters were added");
  if (!open_groups_.empty())
    return refuse(
        PF_Err_INTERNAL_STRUCT_DAMAGED,
        "group started at parameter " + std::to_string(open_groups_.back()) + " is never closed");
  return PF_Err_NONE;
}

}  // namespace fxhost
