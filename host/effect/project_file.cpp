/*
 * Saves an effect instance's parameter values to a JSON project and loads them back. Saving walks
 * the instance's parameters, keeps only the valued types and writes each as either a static value
 * or a keyframe list, keyed by disk id. Arbitrary data is flattened by the `ArbitraryData` and
 * stored as hex. Loading checks the format and version, then maps disk ids to instance indices. It
 * skips entries whose id or type does not match, recording each in `notes`, and decodes every
 * value into a copy of that parameter's definition before setting it.
 */
#include "host/effect/project_file.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "host/effect/param_registry.h"

namespace fxhost {

namespace {
using nlohmann::json;

// The types a project stores; every other type is neither saved nor matched on load.
bool is_valued(PF_ParamType type) {
  switch (type) {
    case PF_Param_SLIDER:
    case PF_Param_FIX_SLIDER:
    case PF_Param_ANGLE:
    case PF_Param_CHECKBOX:
    case PF_Param_COLOR:
    case PF_Param_POINT:
    case PF_Param_POPUP:
    case PF_Param_FLOAT_SLIDER:
    case PF_Param_ARBITRARY_DATA:
      return true;
    default:
      return false;
  }
}

// Converts to 16.16 fixed point, rounding to the nearest unit: 1.5 gives 98304.
PF_Fixed fixed_from(double v) { return static_cast<PF_Fixed>(std::lround(v * 65536.0)); }

// Arbitrary data falls to the default and yields null; `save_project` encodes it through the
// effect instead.
json plain_to_json(PF_ParamType type, const PF_ParamDefUnion& u) {
  switch (type) {
    case PF_Param_SLIDER:
      return u.sd.value;
    case PF_Param_FIX_SLIDER:
      return from_fixed(u.fd.value);
    case PF_Param_ANGLE:
      return from_fixed(u.ad.value);
    case PF_Param_CHECKBOX:
      return u.bd.value != 0;
    case PF_Param_POPUP:
      return u.pd.value;
    case PF_Param_FLOAT_SLIDER:
      return u.fs_d.value;
    case PF_Param_COLOR:
      return json::array({u.cd.value.red, u.cd.value.green, u.cd.value.blue, u.cd.value.alpha});
    case PF_Param_POINT:
      return json::array({from_fixed(u.td.x_value), from_fixed(u.td.y_value)});
    default:
      return nullptr;
  }
}

// Writes a stored value into `u`, which holds the parameter's definition.
void plain_from_json(PF_ParamType type, const json& v, PF_ParamDefUnion& u) {
  // A value of the wrong JSON type makes `get` throw, and a short array makes `at` throw, so a
  // malformed entry aborts the whole load.
  switch (type) {
    case PF_Param_SLIDER:
      u.sd.value = v.get<A_long>();
      break;
    case PF_Param_FIX_SLIDER:
      u.fd.value = fixed_from(v.get<double>());
      break;
    case PF_Param_ANGLE:
      u.ad.value = fixed_from(v.get<double>());
      break;
    case PF_Param_CHECKBOX:
      u.bd.value = v.get<bool>() ? 1 : 0;
      break;
    case PF_Param_POPUP:
      u.pd.value = v.get<A_long>();
      break;
    case PF_Param_FLOAT_SLIDER:
      u.fs_d.value = v.get<double>();
      break;
    case PF_Param_COLOR:
      u.cd.value.red = v.at(0).get<A_u_char>();
      u.cd.value.green = v.at(1).get<A_u_char>();
      u.cd.value.blue = v.at(2).get<A_u_char>();
      u.cd.value.alpha = v.at(3).get<A_u_char>();
      break;
    case PF_Param_POINT:
      u.td.x_value = fixed_from(v.at(0).get<double>());
      u.td.y_value = fixed_from(v.at(1).get<double>());
      break;
    default:
      break;
  }
}
}  // namespace

// Lowercase, high nibble first: bytes {0x0a, 0xff} give "0aff".
std::string to_hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Accepts either case; an empty text gives no bytes.
std::vector<std::uint8_t> from_hex(const std::string& text) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hexadecimal digit");
  };
  if (text.size() % 2) throw std::invalid_argument("odd number of hexadecimal digits");
  std::vector<std::uint8_t> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
  return bytes;
}

json save_project(const EffectInstance& instance, ArbitraryData& arbitrary,
                  const std::string& effect_match_name) {
  json params = json::array();
  // Index 0 is never saved, and `load_project` never matches it.
  for (std::size_t i = 1; i < instance.size(); ++i) {
    const PF_ParamDef& def = instance.definition(i);
    if (!is_valued(def.param_type)) continue;
    const bool arb = def.param_type == PF_Param_ARBITRARY_DATA;
    // Shared by the static value and each keyframe, so both are encoded alike.
    auto encode = [&](const PF_ParamDefUnion& u) -> json {
      return arb ? json(to_hex(arbitrary.flatten(static_cast<int>(i), u.arb_d.value)))
                 : plain_to_json(def.param_type, u);
    };
    json entry = {{"id", def.uu.id}, {"name", def.name}, {"type", param_type_name(def.param_type)}};
    const auto& keys = instance.keyframes(i);
    // A keyframed parameter stores only its keyframes, with no static value.
    if (keys.empty()) {
      entry["value"] = encode(instance.value(i));
    } else {
      json list = json::array();
      for (const auto& [time, u] : keys) list.push_back({{"time", time}, {"value", encode(u)}});
      entry["keyframes"] = list;
    }
    params.push_back(entry);
  }
  return {{"format", "fxhost project"},
          {"version", 1},
          {"effect", effect_match_name},
          {"params", params}};
}

void load_project(const json& project, EffectInstance& instance, ArbitraryData& arbitrary,
                  std::vector<std::string>& notes) {
  if (project.value("format", "") != "fxhost project" || project.value("version", 0) != 1)
    throw std::invalid_argument("not an fxhost project of version 1");
  // Should two parameters share a disk id, the later index wins.
  std::map<A_long, std::size_t> by_id;
  for (std::size_t i = 1; i < instance.size(); ++i) {
    const PF_ParamDef& def = instance.definition(i);
    if (is_valued(def.param_type)) by_id[def.uu.id] = i;
  }
  for (const json& entry : project.at("params")) {
    const A_long id = entry.at("id").get<A_long>();
    auto found = by_id.find(id);
    if (found == by_id.end()) {
      notes.push_back("no parameter with disk id " + std::to_string(id) + "; its value is skipped");
      continue;
    }
    const std::size_t index = found->second;
    const PF_ParamDef& def = instance.definition(index);
    // An entry without a type never matches and is skipped.
    if (entry.value("type", "") != param_type_name(def.param_type)) {
      notes.push_back("parameter " + std::to_string(id) +
                      " is stored as another type; its value is skipped");
      continue;
    }
    auto decode = [&](const json& v) {
      // Starting from the definition keeps every field but the value at its default.
      PF_ParamDefUnion u = def.u;
      if (def.param_type == PF_Param_ARBITRARY_DATA) {
        std::string message;
        PF_Handle made =
            arbitrary.unflatten(static_cast<int>(index), from_hex(v.get<std::string>()), message);
        if (!message.empty()) notes.push_back(message);
        // Without a value from the effect the parameter keeps its default.
        u.arb_d.value = made ? made : arbitrary.copy(static_cast<int>(index), def.u.arb_d.dephault);
      } else {
        plain_from_json(def.param_type, v, u);
      }
      return u;
    };
    if (entry.contains("keyframes")) {
      const json& keys = entry.at("keyframes");
      // An empty keyframe list leaves the parameter as it is.
      if (keys.empty()) continue;
      instance.set_value(index, instance.definition(index).u);  // drops older keyframes
      for (const json& key : keys)
        instance.set_keyframe(index, key.at("time").get<A_long>(), decode(key.at("value")));
    } else {
      instance.set_value(index, decode(entry.at("value")));
    }
  }
}

}  // namespace fxhost
