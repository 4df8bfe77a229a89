/*
 * Keeps one stream per registered parameter: a copy of its definition, whose union holds the
 * static value, plus keyframes ordered by time. Plain values are copied by assignment, but
 * arbitrary-data values are effect-made handles the instance owns, made through
 * ArbitraryData::copy or handed in by the caller and disposed through ArbitraryData::dispose when
 * replaced or at destruction. set_value drops all keyframes in favour of one static value,
 * set_keyframe adds or replaces one key, and value_at picks or interpolates the value at a given
 * time.
 */
#include "host/effect/effect_instance.h"

#include <cmath>
#include <stdexcept>

namespace fxhost {

namespace {
// Linear blend: t = 0 gives a and t = 1 gives b.
double mix(double a, double b, double t) { return a + (b - a) * t; }
// std::lround rounds halves away from zero, so blending 0 to 1 at t = 0.5 gives 1, and 0 to -1
// gives -1.
A_long mix_rounded(A_long a, A_long b, double t) {
  return static_cast<A_long>(std::lround(mix(a, b, t)));
}
A_u_char mix_channel(A_u_char a, A_u_char b, double t) {
  return static_cast<A_u_char>(std::lround(mix(a, b, t)));
}

// The host's interpolation of plain values between two keyframes. Popups,
// checkboxes and parameters that cannot interpolate hold the left value.
bool same_plain_value(PF_ParamType type, const PF_ParamDefUnion& a, const PF_ParamDefUnion& b) {
  // Only the value fields of the listed types are compared; any other type counts as unchanged, so
  // set_value reports a change for it only when keyframes were dropped.
  switch (type) {
    case PF_Param_SLIDER:
      return a.sd.value == b.sd.value;
    case PF_Param_FIX_SLIDER:
      return a.fd.value == b.fd.value;
    case PF_Param_ANGLE:
      return a.ad.value == b.ad.value;
    case PF_Param_CHECKBOX:
      return a.bd.value == b.bd.value;
    case PF_Param_POPUP:
      return a.pd.value == b.pd.value;
    case PF_Param_FLOAT_SLIDER:
      return a.fs_d.value == b.fs_d.value;
    case PF_Param_COLOR:
      return a.cd.value.alpha == b.cd.value.alpha && a.cd.value.red == b.cd.value.red &&
             a.cd.value.green == b.cd.value.green && a.cd.value.blue == b.cd.value.blue;
    case PF_Param_POINT:
      return a.td.x_value == b.td.x_value && a.td.y_value == b.td.y_value;
    default:
      return true;
  }
}

PF_ParamDefUnion interpolate_plain(const PF_ParamDef& def, const PF_ParamDefUnion& a,
                                   const PF_ParamDefUnion& b, double t) {
  // Starting from the left value means every field not blended below, and every type not listed,
  // keeps the left keyframe's content.
  PF_ParamDefUnion r = a;
  if (def.flags & PF_ParamFlag_CANNOT_INTERP) return r;
  switch (def.param_type) {
    case PF_Param_SLIDER:
      // A slider going from 100 to 200 at t = 0.25 gives 125.
      r.sd.value = mix_rounded(a.sd.value, b.sd.value, t);
      break;
    case PF_Param_FIX_SLIDER:
      // Fixed-point values are blended as plain integers, so the result is rounded to the nearest
      // fixed unit.
      r.fd.value = mix_rounded(a.fd.value, b.fd.value, t);
      break;
    case PF_Param_ANGLE:
      r.ad.value = mix_rounded(a.ad.value, b.ad.value, t);
      break;
    case PF_Param_FLOAT_SLIDER:
      r.fs_d.value = mix(a.fs_d.value, b.fs_d.value, t);
      break;
    case PF_Param_COLOR:
      r.cd.value.alpha = mix_channel(a.cd.value.alpha, b.cd.value.alpha, t);
      r.cd.value.red = mix_channel(a.cd.value.red, b.cd.value.red, t);
      r.cd.value.green = mix_channel(a.cd.value.green, b.cd.value.green, t);
      r.cd.value.blue = mix_channel(a.cd.value.blue, b.cd.value.blue, t);
      break;
    case PF_Param_POINT:
      r.td.x_value = mix_rounded(a.td.x_value, b.td.x_value, t);
      r.td.y_value = mix_rounded(a.td.y_value, b.td.y_value, t);
      break;
    default:
      break;
  }
  return r;
}
}  // namespace

EffectInstance::EffectInstance(const ParamRegistry& registry, ArbitraryData& arbitrary)
    : arbitrary_(arbitrary) {
  streams_.reserve(registry.size());
  for (std::size_t i = 0; i < registry.size(); ++i) {
    Stream s{registry.at(i).def(), {}};
    // Each arbitrary stream gets its own copy of the default, so disposing the current value never
    // frees the definition's default handle.
    if (s.def.param_type == PF_Param_ARBITRARY_DATA)
      s.def.u.arb_d.value = arbitrary_.copy(static_cast<int>(i), s.def.u.arb_d.dephault);
    streams_.push_back(s);
  }
}

EffectInstance::EffectInstance(const EffectInstance& other, ArbitraryData& arbitrary)
    : arbitrary_(arbitrary), streams_(other.streams_) {
  for (std::size_t i = 0; i < streams_.size(); ++i) {
    if (!is_arbitrary(i)) continue;
    streams_[i].def.u.arb_d.value =
        arbitrary_.copy(static_cast<int>(i), other.streams_[i].def.u.arb_d.value);
    // The keys are at the same times as other's, so at finds the source handle for each one.
    for (auto& [time, key] : streams_[i].keys)
      key.arb_d.value =
          arbitrary_.copy(static_cast<int>(i), other.streams_[i].keys.at(time).arb_d.value);
  }
}

EffectInstance::~EffectInstance() {
  for (std::size_t i = 0; i < streams_.size(); ++i) {
    // release skips streams that are not arbitrary data and null handles.
    release(i, streams_[i].def.u);
    for (const auto& [time, key] : streams_[i].keys) release(i, key);
  }
}

bool EffectInstance::is_arbitrary(std::size_t index) const {
  return streams_[index].def.param_type == PF_Param_ARBITRARY_DATA;
}

void EffectInstance::release(std::size_t index, const PF_ParamDefUnion& value) {
  if (is_arbitrary(index) && value.arb_d.value)
    arbitrary_.dispose(static_cast<int>(index), value.arb_d.value);
}

const PF_ParamDef& EffectInstance::definition(std::size_t index) const {
  return streams_.at(index).def;
}

bool EffectInstance::set_value(std::size_t index, const PF_ParamDefUnion& value) {
  Stream& s = streams_.at(index);
  // Dropping existing keyframes always counts as a change.
  bool changed = !s.keys.empty();
  if (!changed) {
    if (is_arbitrary(index))
      changed = s.def.u.arb_d.value != value.arb_d.value &&
                !arbitrary_.equal(static_cast<int>(index), s.def.u.arb_d.value, value.arb_d.value);
    else
      changed = !same_plain_value(s.def.param_type, s.def.u, value);
  }
  for (const auto& [time, key] : s.keys) release(index, key);
  s.keys.clear();
  // The old handle is disposed only when a different one replaces it, so passing the current
  // handle back keeps it alive; from here the instance owns the handle in value.
  if (is_arbitrary(index) && s.def.u.arb_d.value != value.arb_d.value) release(index, s.def.u);
  s.def.u = value;
  return changed;
}

void EffectInstance::set_keyframe(std::size_t index, A_long time, const PF_ParamDefUnion& value) {
  Stream& s = streams_.at(index);
  // Throws and leaves the keyframes unchanged.
  if (s.def.flags & PF_ParamFlag_CANNOT_TIME_VARY)
    throw std::invalid_argument(std::string("parameter \"") + s.def.name +
                                "\" cannot vary in time");
  auto it = s.keys.find(time);
  if (it != s.keys.end()) {
    // Replacing a key disposes its old handle unless that same handle is given again.
    if (!is_arbitrary(index) || it->second.arb_d.value != value.arb_d.value)
      release(index, it->second);
    it->second = value;
  } else {
    s.keys.emplace(time, value);
  }
}

const PF_ParamDefUnion& EffectInstance::value(std::size_t index) const {
  const Stream& s = streams_.at(index);
  // With keyframes present the static value is not used, and the earliest keyframe stands for the
  // parameter.
  return s.keys.empty() ? s.def.u : s.keys.begin()->second;
}

const std::map<A_long, PF_ParamDefUnion>& EffectInstance::keyframes(std::size_t index) const {
  return streams_.at(index).keys;
}

PF_ParamDef EffectInstance::value_at(std::size_t index, A_long time, bool& owned) const {
  const Stream& s = streams_.at(index);
  PF_ParamDef def = s.def;
  // owned becomes true only when the effect made a new interpolated handle, which no stream holds.
  owned = false;
  if (s.keys.empty()) return def;
  // lower_bound gives the first key at or after time.
  auto right = s.keys.lower_bound(time);
  // At or before the first key the first key holds, and after the last key the last one holds.
  if (right == s.keys.begin()) {
    def.u = right->second;
    return def;
  }
  if (right == s.keys.end()) {
    def.u = std::prev(right)->second;
    return def;
  }
  if (right->first == time) {
    def.u = right->second;
    return def;
  }
  auto left = std::prev(right);
  // Keys at 10 and 30 with time 15 give t = 5 / 20 = 0.25; here t always lies strictly between 0
  // and 1.
  const double t = double(time - left->first) / double(right->first - left->first);
  if (is_arbitrary(index)) {
    // The rest of the union comes from the left key, and only the handle is replaced by the
    // effect's interpolated one.
    def.u = left->second;
    def.u.arb_d.value = arbitrary_.interpolate(static_cast<int>(index), left->second.arb_d.value,
                                               right->second.arb_d.value, t);
    owned = true;
  } else {
    def.u = interpolate_plain(s.def, left->second, right->second, t);
  }
  return def;
}

}  // namespace fxhost
