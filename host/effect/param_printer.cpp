/*
 * Turns the registry's parameters into ordered JSON objects, then into a fixed-width text table.
 * param_to_json builds one object from the common columns and the type's own fields.
 * params_to_json collects these for every index, including the input layer at 0. print_param_table
 * lays each object's common columns out in fixed widths and appends the remaining fields through
 * details.
 */
#include "host/effect/param_printer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace fxhost {

namespace {

using json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so that 0.05f
// prints as 0.05 and not as the double nearest to it.
double float_for_people(float value) {
  char text[32];
  // to_chars writes the shortest text that reads back as the same float. One byte is held back so
  // the terminator always fits before strtod parses the text.
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

// Writes the five keys in this fixed order. ordered_json keeps insertion order, so the output
// follows the key list given in the header.
void add_ranges(json& out, double valid_min, double valid_max, double slider_min, double slider_max,
                double dephault) {
  out["valid_min"] = valid_min;
  out["valid_max"] = valid_max;
  out["slider_min"] = slider_min;
  out["slider_max"] = slider_max;
  out["default"] = dephault;
}

json param_to_json(std::size_t index, const RegisteredParam& param) {
  const PF_ParamDef& def = param.def();
  json out = {{"index", index},  {"name", param.name()}, {"type", param_type_name(def.param_type)},
              {"id", def.uu.id}, {"flags", def.flags},   {"ui_flags", def.ui_flags}};
  switch (def.param_type) {
    // Integer sliders print their values unconverted. Fixed sliders go through from_fixed, and
    // float sliders go through float_for_people.
    case PF_Param_SLIDER: {
      const PF_SliderDef& s = def.u.sd;
      out["valid_min"] = s.valid_min;
      out["valid_max"] = s.valid_max;
      out["slider_min"] = s.slider_min;
      out["slider_max"] = s.slider_max;
      out["default"] = s.dephault;
      break;
    }
    case PF_Param_FIX_SLIDER: {
      const PF_FixedSliderDef& s = def.u.fd;
      add_ranges(out, from_fixed(s.valid_min), from_fixed(s.valid_max), from_fixed(s.slider_min),
                 from_fixed(s.slider_max), from_fixed(s.dephault));
      out["precision"] = s.precision;
      out["display_flags"] = s.display_flags;
      break;
    }
    case PF_Param_FLOAT_SLIDER: {
      const PF_FloatSliderDef& s = def.u.fs_d;
      add_ranges(out, float_for_people(s.valid_min), float_for_people(s.valid_max),
                 float_for_people(s.slider_min), float_for_people(s.slider_max),
                 float_for_people(s.dephault));
      out["precision"] = s.precision;
      out["display_flags"] = s.display_flags;
      break;
    }
    // Angles carry no slider range, only a valid range and a default.
    case PF_Param_ANGLE:
      out["valid_min"] = from_fixed(def.u.ad.valid_min);
      out["valid_max"] = from_fixed(def.u.ad.valid_max);
      out["default"] = from_fixed(def.u.ad.dephault);
      break;
    case PF_Param_CHECKBOX:
      out["default"] = def.u.bd.dephault;
      out["checkbox_label"] = param.checkbox_label();
      break;
    case PF_Param_POPUP:
      out["default"] = def.u.pd.dephault;
      out["choices"] = param.choices();
      break;
    case PF_Param_COLOR: {
      const PF_Pixel& c = def.u.cd.dephault;
      // An array of four channels in red, green, blue, alpha order.
      out["default"] = {c.red, c.green, c.blue, c.alpha};
      break;
    }
    case PF_Param_LAYER:
      out["default"] = def.u.ld.dephault;
      break;
    // Point, no-data, arbitrary-data, group-marker and button parameters keep only the common
    // keys.
    default:
      break;
  }
  // The size keys appear only for parameters with their own control area.
  if (def.ui_flags & PF_PUI_CONTROL) {
    out["ui_width"] = def.ui_width;
    out["ui_height"] = def.ui_height;
  }
  return out;
}

std::string hex(long value) {
  char text[16];
  // At least three hex digits follow the prefix: 10 prints as 0x00a and 4096 as 0x1000.
  std::snprintf(text, sizeof text, "0x%03lx", value);
  return text;
}

// The type's own fields of one JSON object, as "key value" pairs in order.
std::string details(const json& param) {
  static const std::set<std::string> kColumns = {"index", "name",  "type",
                                                 "id",    "flags", "ui_flags"};
  std::string text;
  for (const auto& field : param.items()) {
    // The common columns already have their own table columns, so they are skipped here. dump()
    // writes each remaining value as JSON, with strings quoted and arrays in brackets.
    if (kColumns.count(field.key())) continue;
    if (!text.empty()) text += "  ";
    text += field.key() + " " + field.value().dump();
  }
  return text;
}

}  // namespace

json params_to_json(const ParamRegistry& registry) {
  json list = json::array();
  for (std::size_t i = 0; i < registry.size(); ++i)
    list.push_back(param_to_json(i, registry.at(i)));
  return list;
}

json custom_ui_to_json(const ParamRegistry& registry) {
  // Only the first registration is reported, since register_ui refuses a second one within a
  // set-up. Returns JSON null when there is none.
  if (registry.ui_registrations().empty()) return nullptr;
  const CustomUIRegistration& r = registry.ui_registrations().front();
  return {{"events", r.info.events}, {"after_param_count", r.param_count}};
}

void print_param_table(std::ostream& out, const ParamRegistry& registry) {
  char line[160];
  std::snprintf(line, sizeof line, "%5s  %-14s  %6s  %-5s  %-5s  %-31s  %s\n", "index", "type",
                "id", "flags", "ui", "name", "details");
  out << line;
  for (const json& param : params_to_json(registry)) {
    std::snprintf(line, sizeof line, "%5d  %-14s  %6d  %-5s  %-5s  %-31s  ",
                  param["index"].get<int>(), param["type"].get<std::string>().c_str(),
                  param["id"].get<int>(), hex(param["flags"].get<long>()).c_str(),
                  hex(param["ui_flags"].get<long>()).c_str(),
                  param["name"].get<std::string>().c_str());
    std::string row = line + details(param);
    // Drops the padding left after the name column when a parameter has no details.
    row.erase(row.find_last_not_of(' ') + 1);
    out << row << '\n';
  }
  for (const CustomUIRegistration& r : registry.ui_registrations())
    out << "custom interface: events " << hex(r.info.events) << ", registered after "
        << r.param_count << " parameters\n";
}

}  // namespace fxhost
