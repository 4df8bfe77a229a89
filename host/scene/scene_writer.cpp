/*
 * Builds a scene document from the live host, in the same shape the reader expects: composition,
 * layers, then parameter values, the stored grid and expressions. ordered_json keeps each field in
 * the order it is inserted. Parameters are keyed by disk id, and keyframe host times are divided
 * by the time step back into frames. An unkeyed parameter is written only when its JSON form
 * differs from the value the effect declared.
 */
#include "host/scene/scene_writer.h"

#include <filesystem>

#include "host/composition/layer_streams.h"
#include "host/host_services.h"
#include "host/scene/hex_bytes.h"
#include "host/scene/param_json.h"
#include "host/scene/scene_reader.h"

namespace fxhost {

namespace {
using Ordered = nlohmann::ordered_json;

// Any kind not named above is written as "light".
const char* kind_name(LayerKind kind) {
  switch (kind) {
    case LayerKind::kSolid:
      return "solid";
    case LayerKind::kFootage:
      return "footage";
    case LayerKind::kPrecomp:
      return "precomp";
    case LayerKind::kText:
      return "text";
    case LayerKind::kShape:
      return "shape";
    case LayerKind::kCamera:
      return "camera";
    default:
      return "light";
  }
}

// Any camera kind other than one-node and two-node is written as "orthographic".
const char* camera_name(CameraKind kind) {
  return kind == CameraKind::kOneNode   ? "one-node"
         : kind == CameraKind::kTwoNode ? "two-node"
                                        : "orthographic";
}

// A light type other than parallel, spot or ambient is written as "point".
const char* light_name(AEGP_LightType type) {
  switch (type) {
    case AEGP_LightType_PARALLEL:
      return "parallel";
    case AEGP_LightType_SPOT:
      return "spot";
    case AEGP_LightType_AMBIENT:
      return "ambient";
    default:
      return "point";
  }
}

// Writes a ratio as a decimal, which the reader's ratio_of turns back into a fraction. For
// example, 3/2 is written as 1.5.
double ratio(A_long num, A_u_long den) { return double(num) / den; }

// The inverse of read_property_value. casts_shadows becomes a bool, one component becomes a plain
// number, and more components become an array.
Ordered property_value(Property property, const Values& v) {
  if (property == Property::kCastsShadows) return v.at(0) != 0;
  if (v.size() == 1) return v[0];
  return Ordered(v);
}

// Writes the keyframe form read_setting reads, with frames ascending because the map is ordered by
// frame.
template <typename T, typename Encode>
Ordered setting(const std::map<A_long, T>& keys, Encode encode) {
  Ordered list = Ordered::array();
  for (const auto& [frame, value] : keys)
    list.push_back({{"frame", frame}, {"value", encode(value)}});
  return {{"keys", list}};
}

// An enabled expression is written as a bare string, and a disabled one as an object with enabled
// set to false.
Ordered expression_json(const Expression& e) {
  if (e.enabled) return e.text;
  return {{"text", e.text}, {"enabled", false}};
}

Ordered layer_json(const Layer& layer, const std::string& image_folder,
                   const std::string& scene_folder) {
  Ordered out = {{"name", layer.name}, {"kind", kind_name(layer.kind)}};
  if (layer.kind == LayerKind::kCamera) out["camera"] = camera_name(layer.camera);
  if (layer.kind == LayerKind::kLight) out["light"] = light_name(layer.light);
  if (!layer.image.empty()) {
    namespace fs = std::filesystem;
    // A relative image is resolved against image_folder made absolute, then expressed relative to
    // the scene folder. For example, image x.png in /a/img with the scene in /a/scenes gives
    // ../img/x.png. When no relative path results, the absolute path is written.
    const fs::path image = fs::path(layer.image).is_absolute()
                               ? fs::path(layer.image)
                               : fs::absolute(fs::path(image_folder) / layer.image);
    const fs::path relative = image.lexically_normal().lexically_relative(
        fs::absolute(fs::path(scene_folder)).lexically_normal());
    out["image"] = relative.empty() ? image.string() : relative.string();
  } else if (layer.kind == LayerKind::kSolid || layer.kind == LayerKind::kPrecomp) {
    out["width"] = layer.width;
    out["height"] = layer.height;
  }
  if (layer.kind == LayerKind::kSolid) out["color"] = layer.solid_color;
  // Pixel aspect is written only for solids, footage and precomps, and only when it is not 1/1.
  if (has_pixels(layer.kind) && layer.kind != LayerKind::kText && layer.kind != LayerKind::kShape &&
      (layer.pixel_aspect.num != 1 || layer.pixel_aspect.den != 1))
    out["pixel_aspect"] = ratio(layer.pixel_aspect.num, layer.pixel_aspect.den);
  for (const auto& entry : layer.properties) {
    const Property property = entry.first;
    const Animated& animated = entry.second;
    // point_of_interest is skipped for layers that do not aim, since the reader refuses it there.
    if (property == Property::kPointOfInterest && !aims(layer)) continue;
    if (!animated.is_keyed()) {
      out[property_name(property)] = property_value(property, animated.value());
      continue;
    }
    std::map<A_long, Values> keys;
    // Collects the keyframes into a map by frame, so setting() writes them in frame order.
    for (const Keyframe& k : animated.keys()) keys[k.frame] = k.value;
    out[property_name(property)] =
        setting(keys, [property](const Values& v) { return property_value(property, v); });
  }
  // The video flag is always written, whatever its value.
  out["video"] = layer.video;
  if (!layer.expressions.empty()) {
    Ordered expressions = Ordered::object();
    for (const auto& [stream, e] : layer.expressions)
      expressions[find_stream(stream)->name] = expression_json(e);
    out["expressions"] = expressions;
  }
  return out;
}
}  // namespace

nlohmann::ordered_json write_scene(CompositionHost& composition, AppliedEffect& effect,
                                   ArbitraryData& arbitrary, const std::string& effect_name,
                                   const std::string& image_folder,
                                   const std::string& scene_folder) {
  // Works on a copy of the composition taken from the host.
  const Composition comp = composition.composition();
  Ordered composition_json = {{"name", comp.name},
                              {"width", comp.width},
                              {"height", comp.height},
                              {"pixel_aspect", ratio(comp.pixel_aspect.num, comp.pixel_aspect.den)},
                              {"fps", comp.fps},
                              {"frames", comp.frames},
                              {"depth", comp.depth}};
  // Downsampling is stored as 1/x ratios, so the denominators are written as the factors.
  if (comp.downsample_x.den != 1 || comp.downsample_y.den != 1)
    composition_json["downsample"] = {comp.downsample_x.den, comp.downsample_y.den};
  Ordered layers = Ordered::array();
  for (const Layer& layer : comp.layers)
    layers.push_back(layer_json(layer, image_folder, scene_folder));

  const EffectInstance& instance = effect.instance();
  // The values the effect declared, which a new instance holds.
  const ParamRegistry& declared = composition.host().params();
  const A_long step = comp.time_step();
  Ordered params = Ordered::object();
  Ordered grid;
  // Index 0 is skipped, matching the reader's lookups, which start at 1.
  for (std::size_t i = 1; i < instance.size(); ++i) {
    const PF_ParamDef& def = instance.definition(i);
    const auto& keys = instance.keyframes(i);
    std::map<A_long, PF_ParamDefUnion> by_frame;
    // Integer division turns a host time back into a frame. For example, time 300 with a step of
    // 100 is frame 3.
    for (const auto& [time, u] : keys) by_frame[time / step] = u;
    if (def.param_type == PF_Param_ARBITRARY_DATA) {
      // Only the first arbitrary-data parameter is written, matching the one grid_index the reader
      // sets.
      if (!grid.is_null()) continue;  // a scene stores one grid
      auto flat = [&](const PF_ParamDefUnion& u) {
        return Ordered(to_hex(arbitrary.flatten(static_cast<int>(i), u.arb_d.value)));
      };
      // The effect's flatten hook gives the grid's bytes, written as hex: the current value when
      // unkeyed, or one hex string per keyframe.
      grid = keys.empty() ? flat(instance.value(i)) : setting(by_frame, flat);
      continue;
    }
    if (!has_scene_value(def.param_type)) continue;
    auto encode = [&def](const PF_ParamDefUnion& u) { return Ordered(param_to_json(def, u)); };
    // The disk id as text is the key form is_disk_id accepts on reading.
    const std::string key = std::to_string(def.uu.id);
    // Keyed parameters are always written. An unkeyed one is written only when its JSON differs
    // from the declared default, comparing the JSON forms rather than the raw unions.
    if (!keys.empty())
      params[key] = setting(by_frame, encode);
    else if (param_to_json(def, instance.value(i)) != param_to_json(def, declared.at(i).def().u))
      params[key] = encode(instance.value(i));
  }

  Ordered expressions = Ordered::object();
  // Each expression is keyed by its parameter's disk id, the same key form used for params.
  for (const auto& [index, e] : composition.effect_expressions())
    expressions[std::to_string(instance.definition(std::size_t(index)).uu.id)] = expression_json(e);

  // The effect layer is written by name. The reader requires every layer name to be unique.
  Ordered scene = {
      {"format", kSceneFormat}, {"version", kSceneVersion},
      {"effect", effect_name},  {"composition", composition_json},
      {"layers", layers},       {"effect_layer", comp.layers.at(comp.effect_layer).name}};
  // params, grid and expressions are added only when they hold something.
  if (!params.empty()) scene["params"] = params;
  if (!grid.is_null()) scene["grid"] = grid;
  if (!expressions.empty()) scene["expressions"] = expressions;
  return scene;
}

}  // namespace fxhost
