/*
 * Turns a parsed JSON scene into a Scene and checks every field against fixed ranges, the fields
 * allowed for a layer's kind and the effect's declared parameters. The first bad field throws a
 * SceneError at its path. read_scene walks the document in a fixed order: format and version,
 * effect, composition, layers, effect layer, then params, grid and expressions. The composition is
 * read first because its time step bounds every keyframe frame, and LayerReader keeps a reference
 * to it while the layers are read. Each field that can change over time goes through read_setting,
 * which accepts either a plain value or a list of keyframes.
 */
#include "host/scene/scene_reader.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numeric>
#include <set>

#include "host/composition/layer_defaults.h"
#include "host/composition/layer_streams.h"
#include "host/composition/value_rules.h"
#include "host/core/cut_text.h"
#include "host/core/failure_text.h"
#include "host/scene/hex_bytes.h"
#include "host/scene/image_file.h"
#include "host/scene/param_json.h"
#include "host/scene/scene_error.h"

namespace fxhost {

namespace {

// The upper bound for every width and height in pixels, for the composition and for each layer.
constexpr A_long kLargestSize = 30000;

A_Ratio ratio_of(double value) {
  const long den = 1000000;
  const long num = std::lround(value * den);
  const long divisor = std::gcd(num, den);
  return {static_cast<A_long>(num / divisor), static_cast<A_u_long>(den / divisor)};
}

// A value, or keyframes: {"keys": [{"frame": F, "value": V}, ...]}.
template <typename T>
void read_setting(const Json& v, const std::string& path, A_long time_step,
                  const std::function<T(const Json&, const std::string&)>& read_value,
                  std::optional<T>& value, std::map<A_long, T>& keys) {
  // A JSON object is always taken as the keyframe form, and anything else goes to read_value as a
  // single value.
  if (!v.is_object()) {
    value = read_value(v, path);
    return;
  }
  refuse_unknown_fields(v, path, {"keys"});
  const std::string keys_path = field_path(path, "keys");
  const Json& list = read_array(required(v, "keys", path), keys_path);
  if (list.empty()) throw SceneError(keys_path, "expected at least one keyframe");
  // A frame's host time must fit the host's time values.
  const std::int64_t limit = std::numeric_limits<A_long>::max() / time_step;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string key_path = element_path(keys_path, i);
    const Json& key = read_object(list[i], key_path);
    refuse_unknown_fields(key, key_path, {"frame", "value"});
    const std::string frame_path = field_path(key_path, "frame");
    const auto frame = static_cast<A_long>(
        read_integer(required(key, "frame", key_path), frame_path, -limit, limit));
    T read = read_value(required(key, "value", key_path), field_path(key_path, "value"));
    // Frames are map keys, so a repeated frame is refused instead of replacing the earlier key.
    // The map also sorts the keys by frame, whatever their order in the list.
    if (!keys.emplace(frame, std::move(read)).second)
      throw SceneError(frame_path, "a second keyframe at frame " + std::to_string(frame));
  }
}

// Wraps read_setting for layer properties. The result is either a single Animated value or
// keyframes in ascending frame order, taken straight from the sorted map.
Animated read_property(const Json& v, const std::string& path, A_long time_step,
                       const std::function<Values(const Json&, const std::string&)>& read_value) {
  std::optional<Values> value;
  std::map<A_long, Values> keys;
  read_setting<Values>(v, path, time_step, read_value, value, keys);
  if (value) return Animated(*value);
  std::vector<Keyframe> list;
  for (auto& [frame, key] : keys) list.push_back(Keyframe{frame, key});
  return Animated::keyed(std::move(list));
}

Expression read_expression(const Json& v, const std::string& path) {
  // A bare string is an enabled expression. In the object form, enabled keeps Expression's default
  // when it is absent.
  if (v.is_string()) return Expression{v.get<std::string>(), true};
  const Json& object = read_object(v, path);
  refuse_unknown_fields(object, path, {"text", "enabled"});
  Expression e;
  e.text = read_string(required(object, "text", path), field_path(path, "text"));
  if (object.contains("enabled"))
    e.enabled = read_bool(object["enabled"], field_path(path, "enabled"));
  return e;
}

Composition read_composition(const Json& v, const std::string& path) {
  // Called only for its check that v is an object. The fields are then read from v itself.
  read_object(v, path);
  refuse_unknown_fields(
      v, path, {"name", "width", "height", "pixel_aspect", "fps", "frames", "depth", "downsample"});
  Composition comp;
  auto field = [&](const char* name) -> const Json& { return required(v, name, path); };
  auto at = [&](const char* name) { return field_path(path, name); };
  if (v.contains("name")) comp.name = read_string(v["name"], at("name"));
  // Width and height are required and run from 1 to kLargestSize. Name and pixel aspect are
  // optional and keep the Composition's defaults.
  comp.width = static_cast<A_long>(read_integer(field("width"), at("width"), 1, kLargestSize));
  comp.height = static_cast<A_long>(read_integer(field("height"), at("height"), 1, kLargestSize));
  if (v.contains("pixel_aspect"))
    comp.pixel_aspect = ratio_of(read_number(v["pixel_aspect"], at("pixel_aspect"), 0.01, 100));
  comp.fps = read_number(field("fps"), at("fps"), 0.001, 1000);
  // The host's clock must count every frame of the composition.
  const std::int64_t most_frames = std::numeric_limits<A_long>::max() / comp.time_step();
  // Fps is read before this bound is taken from comp.time_step(). The bound is the most frames
  // whose last host time still fits an A_long.
  comp.frames = static_cast<A_long>(read_integer(field("frames"), at("frames"), 1, most_frames));
  // The integer range first refuses fractions and far values. The test below then narrows the
  // result to the three depths.
  const std::int64_t depth = read_integer(field("depth"), at("depth"), 8, 32);
  if (depth != 8 && depth != 16 && depth != 32)
    throw SceneError(at("depth"), "expected 8, 16 or 32");
  comp.depth = static_cast<int>(depth);
  // Exactly two whole factors from 1 to 64, stored as 1/x ratios. For example, [2, 4] gives 1/2
  // across and 1/4 down.
  if (v.contains("downsample")) {
    const std::vector<double> factors =
        read_numbers(v["downsample"], at("downsample"), 2, 2, 1, 64);
    for (std::size_t i = 0; i < 2; ++i)
      if (factors[i] != std::floor(factors[i]))
        throw SceneError(element_path(at("downsample"), i), "expected a whole factor");
    comp.downsample_x = {1, static_cast<A_u_long>(factors[0])};
    comp.downsample_y = {1, static_cast<A_u_long>(factors[1])};
  }
  return comp;
}

LayerKind read_kind(const Json& v, const std::string& path) {
  static const std::map<std::string, LayerKind> kKinds = {
      {"solid", LayerKind::kSolid},     {"footage", LayerKind::kFootage},
      {"precomp", LayerKind::kPrecomp}, {"text", LayerKind::kText},
      {"shape", LayerKind::kShape},     {"camera", LayerKind::kCamera},
      {"light", LayerKind::kLight}};
  auto found = kKinds.find(read_string(v, path));
  if (found == kKinds.end())
    throw SceneError(path, "expected solid, footage, precomp, text, shape, camera or light");
  return found->second;
}

// The fields each kind of layer may have, beyond those every layer has.
std::vector<std::string> fields_of(LayerKind kind) {
  // Every kind accepts these seven fields. Kinds with pixels add anchor and scale, and the switch
  // adds fields of the kind's own. Text and shape reach the default case and get nothing more.
  std::vector<std::string> fields{"name",        "kind",     "video",      "position",
                                  "orientation", "rotation", "expressions"};
  auto add = [&fields](std::initializer_list<const char*> more) {
    fields.insert(fields.end(), more.begin(), more.end());
  };
  if (has_pixels(kind)) add({"anchor", "scale"});
  switch (kind) {
    case LayerKind::kSolid:
      add({"width", "height", "color", "pixel_aspect"});
      break;
    case LayerKind::kFootage:
      add({"image", "pixel_aspect"});
      break;
    case LayerKind::kPrecomp:
      add({"width", "height", "pixel_aspect", "image"});
      break;
    case LayerKind::kCamera:
      add({"camera", "zoom", "focus_distance", "aperture", "blur_level", "point_of_interest"});
      break;
    case LayerKind::kLight:
      add({"light", "intensity", "color", "cone_angle", "cone_feather", "casts_shadows",
           "shadow_darkness", "shadow_diffusion", "point_of_interest"});
      break;
    default:
      break;
  }
  return fields;
}

// Reads one layer object at a time. The composition it holds supplies the layer's starting
// settings through make_layer and the time step for keyframes, and folder_ is where relative image
// paths start.
class LayerReader {
 public:
  LayerReader(const Composition& comp, const std::string& folder) : comp_(comp), folder_(folder) {}

  // The kind is read before the unknown-field check, because the allowed fields depend on it. Kind
  // settings come before the point_of_interest test, and layer.properties, filled by make_layer,
  // decides which property fields read_properties looks at.
  Layer read(const Json& v, const std::string& path) {
    read_object(v, path);
    const LayerKind kind = read_kind(required(v, "kind", path), field_path(path, "kind"));
    refuse_unknown_fields(v, path, fields_of(kind));
    const std::string name = read_string(required(v, "name", path), field_path(path, "name"));
    Layer layer = make_layer(comp_, kind, name);
    read_kind_settings(layer, v, path);
    read_source(layer, v, path);
    read_properties(layer, v, path);
    if (v.contains("video")) layer.video = read_bool(v["video"], field_path(path, "video"));
    if (v.contains("expressions")) read_layer_expressions(layer, v["expressions"], path);
    return layer;
  }

 private:
  void read_kind_settings(Layer& layer, const Json& v, const std::string& path) {
    // Without a camera field, the camera keeps the type make_layer gave it. The light field below
    // works the same way.
    if (layer.kind == LayerKind::kCamera && v.contains("camera")) {
      const std::string& kind = read_string(v["camera"], field_path(path, "camera"));
      if (kind == "one-node")
        layer.camera = CameraKind::kOneNode;
      else if (kind == "two-node")
        layer.camera = CameraKind::kTwoNode;
      else if (kind == "orthographic")
        layer.camera = CameraKind::kOrthographic;
      else
        throw SceneError(field_path(path, "camera"), "expected one-node, two-node or orthographic");
    }
    if (layer.kind == LayerKind::kLight && v.contains("light")) {
      static const std::map<std::string, AEGP_LightType> kLights = {
          {"parallel", AEGP_LightType_PARALLEL},
          {"spot", AEGP_LightType_SPOT},
          {"point", AEGP_LightType_POINT},
          {"ambient", AEGP_LightType_AMBIENT}};
      auto found = kLights.find(read_string(v["light"], field_path(path, "light")));
      if (found == kLights.end())
        throw SceneError(field_path(path, "light"), "expected parallel, spot, point or ambient");
      layer.light = found->second;
    }
    // This runs after the camera or light type is set, so aims() judges the type the scene chose
    // and not the default.
    if (v.contains("point_of_interest") && !aims(layer))
      throw SceneError(field_path(path, "point_of_interest"),
                       "only a two-node camera, a spot or a parallel light aims at one");
  }

  // Only layers with pixels get a source. A solid is filled with its color, footage must name an
  // image, and the other kinds get a transparent fill when no image is given. An image replaces
  // any fill, and its own size overrides the width and height read above. The anchor is centered
  // last, on the final size.
  void read_source(Layer& layer, const Json& v, const std::string& path) {
    if (!has_pixels(layer.kind)) return;
    auto at = [&path](const char* name) { return field_path(path, name); };
    if (v.contains("pixel_aspect"))
      layer.pixel_aspect = ratio_of(read_number(v["pixel_aspect"], at("pixel_aspect"), 0.01, 100));
    if (v.contains("width"))
      layer.width = static_cast<A_long>(read_integer(v["width"], at("width"), 1, kLargestSize));
    if (v.contains("height"))
      layer.height = static_cast<A_long>(read_integer(v["height"], at("height"), 1, kLargestSize));
    if (layer.kind == LayerKind::kSolid) {
      if (v.contains("color"))
        layer.solid_color = read_numbers(v["color"], at("color"), 3, 3, 0, 1);
      const Values& c = layer.solid_color;
      // The fill puts alpha first, fully opaque, followed by the three color components.
      layer.pixels = LayerPixels::filled(
          layer.width, layer.height,
          {1.0f, static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])});
    } else if (layer.kind == LayerKind::kFootage && !v.contains("image")) {
      throw SceneError(at("image"), "missing");
    } else if (!v.contains("image")) {
      layer.pixels = LayerPixels::filled(layer.width, layer.height, {0, 0, 0, 0});
    }
    if (v.contains("image")) {
      layer.image = read_string(v["image"], at("image"));
      // A relative image joins folder_. An absolute one replaces folder_, as std::filesystem's
      // operator/ does.
      const std::filesystem::path file =
          std::filesystem::path(folder_) / std::filesystem::path(layer.image);
      try {
        // Any failure to read the file becomes a SceneError at the image field. The message shows
        // the start of a long path and the failure's own text.
        layer.pixels = read_image_file(file.string());
      } catch (const std::exception& e) {
        throw SceneError(at("image"),
                         "cannot read \"" + cut_text(layer.image) + "\": " + failure_text(e));
      }
      layer.width = layer.pixels->width();
      layer.height = layer.pixels->height();
    }
    center_anchor(layer);
  }

  // Only properties that make_layer gave this layer are read, and any it omits keeps its starting
  // value. The current value at 0 is kept as the fallback for components the scene leaves out.
  void read_properties(Layer& layer, const Json& v, const std::string& path) {
    const A_long step = comp_.time_step();
    for (auto& entry : layer.properties) {
      const Property property = entry.first;
      const char* name = property_name(property);
      if (!v.contains(name)) continue;
      const std::string at = field_path(path, name);
      const Values fallback = entry.second.at(0);
      entry.second = read_property(v[name], at, step, [&](const Json& value, const std::string& p) {
        return read_property_value(property, fallback, value, p);
      });
    }
  }

  // casts_shadows is a JSON bool stored as 1 or 0, and a one-component rule reads a plain number.
  // Otherwise a list of fewest..most numbers is read and padded from the fallback. For example,
  // [100, 200] with a fallback of [x, y, 0] gives [100, 200, 0].
  static Values read_property_value(Property property, const Values& fallback, const Json& v,
                                    const std::string& path) {
    if (property == Property::kCastsShadows) return {read_bool(v, path) ? 1.0 : 0.0};
    const ValueRule& rule = property_rule(property);
    if (rule.most == 1) return {read_number(v, path, rule.low, rule.high)};
    // A point in the plane keeps the property's own depth.
    Values numbers = read_numbers(v, path, rule.fewest, rule.most, rule.low, rule.high);
    for (std::size_t i = numbers.size(); i < fallback.size(); ++i) numbers.push_back(fallback[i]);
    return numbers;
  }

  // Each key names a stream, and that stream must belong to a property this layer has.
  void read_layer_expressions(Layer& layer, const Json& v, const std::string& path) {
    const std::string at = field_path(path, "expressions");
    read_object(v, at);
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string stream_path = field_path(at, it.key());
      const StreamInfo* info = find_stream_named(it.key());
      if (!info || !layer.properties.count(info->property))
        throw SceneError(stream_path, "this layer has no such stream");
      layer.expressions[info->stream] = read_expression(it.value(), stream_path);
    }
  }

  // This is a reference to the composition being built. read_scene keeps that composition alive
  // for as long as the reader is used.
  const Composition& comp_;
  std::string folder_;
};

// A key is a disk id when it has 1 to 11 characters, all digits except an optional leading minus
// that must have at least one digit after it. For example, "42" and "-7" are ids, while "-", "--1"
// and "4a" are not. Eleven characters fit a minus and ten digits, which std::stoll reads as a long
// long.
bool is_disk_id(const std::string& key) {
  if (key.empty() || key.size() > 11) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(key[i])) &&
        !(i == 0 && key[0] == '-' && key.size() > 1))
      return false;
  return true;
}

}  // namespace

PF_ParamIndex find_scene_param(const ParamRegistry& params, const std::string& key,
                               const std::string& path) {
  // Group start and end markers hold no value, so names and ids are never matched against them.
  auto valued = [&params](std::size_t i) {
    const PF_ParamType type = params.at(i).def().param_type;
    return type != PF_Param_GROUP_START && type != PF_Param_GROUP_END;
  };
  // A key that reads as a disk id is only looked up by id, so a parameter whose name is all digits
  // cannot be named by that name.
  if (is_disk_id(key)) {
    const long long id = std::stoll(key);
    // Index 0 is never matched, because both searches start at 1.
    for (std::size_t i = 1; i < params.size(); ++i)
      if (valued(i) && params.at(i).def().uu.id == id) return static_cast<PF_ParamIndex>(i);
    throw SceneError(path, "the effect has no parameter with disk id " + cut_text(key));
  }
  std::vector<std::size_t> named;
  for (std::size_t i = 1; i < params.size(); ++i)
    if (valued(i) && params.at(i).name() == key) named.push_back(i);
  if (named.empty())
    throw SceneError(path, "the effect has no parameter named \"" + cut_text(key) + "\"");
  // A name shared by several parameters is refused rather than resolved to the first, and the
  // message says how many share it.
  if (named.size() > 1)
    throw SceneError(path, std::to_string(named.size()) + " parameters are named \"" +
                               cut_text(key) + "\"; name it by its disk id");
  return static_cast<PF_ParamIndex>(named[0]);
}

Scene read_scene(const Json& document, const ParamRegistry& params,
                 const std::vector<std::string>& effect_names, const std::string& folder) {
  if (!document.is_object()) throw SceneError("", "a scene is a JSON object");
  const Json& format = required(document, "format", "");
  // This recognised earlier format gets a message explaining how to write it as a scene, before
  // the general mismatch message below.
  if (format == "fxhost project")
    throw SceneError("format",
                     "an fxhost project, which fxhost no longer reads; write it as a scene "
                     "(\"format\": \"fxhost-scene\", \"version\": 1)");
  if (read_string(format, "format") != kSceneFormat)
    throw SceneError("format", "expected \"fxhost-scene\"");
  // The version is read over the whole int64 range, so any integer reaches the comparison and is
  // quoted in the message.
  const std::int64_t version = read_integer(required(document, "version", ""), "version",
                                            std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max());
  if (version != kSceneVersion)
    throw SceneError("version", "unknown format version " + std::to_string(version) +
                                    "; this fxhost reads version 1");
  refuse_unknown_fields(document, "",
                        {"format", "version", "effect", "composition", "layers", "effect_layer",
                         "params", "grid", "expressions"});
  const std::string& effect = read_string(required(document, "effect", ""), "effect");
  // The effect must be one of effect_names, and the refusal quotes the first of them.
  if (std::find(effect_names.begin(), effect_names.end(), effect) == effect_names.end())
    throw SceneError("effect", "a scene of \"" + cut_text(effect) + "\", not of \"" +
                                   (effect_names.empty() ? "" : effect_names[0]) + "\"");

  Scene scene;
  scene.folder = folder;
  Composition& comp = scene.composition;
  comp = read_composition(required(document, "composition", ""), "composition");

  const Json& layers = read_array(required(document, "layers", ""), "layers");
  LayerReader reader(comp, folder);
  std::set<std::string> names;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const std::string path = element_path("layers", i);
    comp.layers.push_back(reader.read(layers[i], path));
    // Layer names must be unique, because effect_layer finds its layer by name with find_if, which
    // would take the first match.
    if (!names.insert(comp.layers.back().name).second)
      throw SceneError(field_path(path, "name"),
                       "a second layer named \"" + cut_text(comp.layers.back().name) + "\"");
  }

  const std::string& effect_layer =
      read_string(required(document, "effect_layer", ""), "effect_layer");
  auto named = std::find_if(comp.layers.begin(), comp.layers.end(),
                            [&effect_layer](const Layer& l) { return l.name == effect_layer; });
  if (named == comp.layers.end())
    throw SceneError("effect_layer", "no layer is named \"" + cut_text(effect_layer) + "\"");
  if (!has_pixels(named->kind))
    throw SceneError("effect_layer",
                     "an effect applies to a layer with pixels, not to a " +
                         std::string(named->kind == LayerKind::kCamera ? "camera" : "light"));
  // Stores the effect layer as a position in comp.layers, found from the iterator.
  comp.effect_layer = static_cast<std::size_t>(named - comp.layers.begin());

  const A_long step = comp.time_step();
  // The first arbitrary-data parameter after index 0 becomes the grid. grid_index stays -1 when
  // there is none, and the grid field is refused then.
  for (std::size_t i = 1; i < params.size(); ++i)
    if (params.at(i).def().param_type == PF_Param_ARBITRARY_DATA) {
      scene.grid_index = static_cast<PF_ParamIndex>(i);
      break;
    }

  if (document.contains("params")) {
    const Json& values = read_object(document["params"], "params");
    for (auto it = values.begin(); it != values.end(); ++it) {
      const std::string path = field_path("params", it.key());
      const PF_ParamIndex index = find_scene_param(params, it.key(), path);
      const PF_ParamDef& def = params.at(std::size_t(index)).def();
      // The checks run in order: the grid belongs under its own field, then the parameter must
      // hold a value, must not already be set, and may be keyframed only when time variation is
      // allowed.
      if (def.param_type == PF_Param_ARBITRARY_DATA)
        throw SceneError(path, "the grid is stored under \"grid\"");
      if (!has_scene_value(def.param_type)) throw SceneError(path, "this parameter holds no value");
      if (scene.params.count(index))
        throw SceneError(path, "the same parameter as another entry of \"params\"");
      if (it.value().is_object() && (def.flags & PF_ParamFlag_CANNOT_TIME_VARY))
        throw SceneError(path, "this parameter cannot change in time");
      // operator[] creates the entry before it is read, so a later key naming the same index hits
      // the count check above.
      Setting<PF_ParamDefUnion>& setting = scene.params[index];
      read_setting<PF_ParamDefUnion>(
          it.value(), path, step,
          [&def](const Json& v, const std::string& p) { return param_from_json(def, v, p); },
          setting.value, setting.keys);
    }
  }

  if (document.contains("grid")) {
    if (scene.grid_index < 0) throw SceneError("grid", "this effect has no grid");
    scene.grid.emplace();
    // A grid is either one hex string or keyframes of hex strings, read by the same read_setting
    // as parameters.
    read_setting<std::vector<std::uint8_t>>(
        document["grid"], "grid", step,
        [](const Json& v, const std::string& p) {
          try {
            return from_hex(read_string(v, p));
          } catch (const std::invalid_argument& e) {
            // from_hex's invalid_argument becomes a SceneError at the string's own path, for a
            // single value or for a keyframe's value.
            throw SceneError(p, std::string("expected hexadecimal bytes: ") + e.what());
          }
        },
        scene.grid->value, scene.grid->keys);
  }

  if (document.contains("expressions")) {
    const Json& texts = read_object(document["expressions"], "expressions");
    for (auto it = texts.begin(); it != texts.end(); ++it) {
      const std::string path = field_path("expressions", it.key());
      const PF_ParamIndex index = find_scene_param(params, it.key(), path);
      // Expressions are allowed only on parameters that hold a scene value, and each parameter at
      // most once.
      if (!has_scene_value(params.at(std::size_t(index)).def().param_type))
        throw SceneError(path, "no expression computes this parameter");
      if (scene.expressions.count(index))
        throw SceneError(path, "the same parameter as another entry of \"expressions\"");
      scene.expressions[index] = read_expression(it.value(), path);
    }
  }
  return scene;
}

}  // namespace fxhost
