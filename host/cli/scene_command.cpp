/*
 * Implements scene_check and scene_edit on top of SceneSession. scene_check loads a scene at frame
 * 0 and prints the composition, its layers, the effect's parameter count and the hidden groups,
 * hidden parameters and disabled controls. scene_edit loads a scene at a given frame, applies each
 * KEY=VALUE change in order through the applied effect, then saves the result. Any bad change
 * throws a one-line HostError naming its --set key. Both commands return session.finish() as their
 * exit status.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/scene_session.h"
#include "host/cli/visible_text.h"
#include "host/composition/applied_effect.h"
#include "host/core/host_error.h"
#include "host/effect/param_ui.h"
#include "host/host.h"
#include "host/scene/param_json.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"

namespace fxhost::cli {

namespace {

// Any kind not listed before default is printed as a light, and the light's type picks the words;
// a light type not named below prints as point.
const char* kind_text(const Layer& layer) {
  switch (layer.kind) {
    case LayerKind::kSolid:
      return "solid";
    case LayerKind::kFootage:
      return "footage";
    case LayerKind::kPrecomp:
      return "precomposition";
    case LayerKind::kText:
      return "text";
    case LayerKind::kShape:
      return "shape";
    case LayerKind::kCamera:
      // Any camera kind other than one-node or two-node prints as orthographic.
      return layer.camera == CameraKind::kOneNode   ? "camera, one-node"
             : layer.camera == CameraKind::kTwoNode ? "camera, two-node"
                                                    : "camera, orthographic";
    default:
      switch (layer.light) {
        case AEGP_LightType_PARALLEL:
          return "light, parallel";
        case AEGP_LightType_SPOT:
          return "light, spot";
        case AEGP_LightType_AMBIENT:
          return "light, ambient";
        default:
          return "light, point";
      }
  }
}

void print_scene(SceneSession& session) {
  const Composition comp = session.host().composition().composition();
  // The pixel aspect prints as num/den through %g: 10/11 gives 0.909091.
  std::printf("composition: %s, %d x %d, pixel aspect %g, %g fps, %d frames, %d bits\n",
              visible_text(comp.name).c_str(), comp.width, comp.height,
              double(comp.pixel_aspect.num) / comp.pixel_aspect.den, comp.fps, comp.frames,
              comp.depth);
  std::printf("layers:\n");
  for (std::size_t i = 0; i < comp.layers.size(); ++i) {
    const Layer& layer = comp.layers[i];
    // Layers are numbered from 1 for the reader, while comp.effect_layer is compared with the
    // zero-based index i.
    std::printf("  %zu %s: %s", i + 1, visible_text(layer.name).c_str(), kind_text(layer));
    if (has_pixels(layer.kind)) std::printf(", %d x %d", layer.width, layer.height);
    if (!layer.video) std::printf(", video off");
    if (i == comp.effect_layer) std::printf(", the effect's layer");
    std::printf("\n");
  }
  const ParamRegistry& params = session.host().params();
  std::printf("effect: %s, %zu parameters\n",
              visible_text(session.host().library().resource().name).c_str(), params.size());
  // Groups by their own hidden stream; parameters also when a group around
  // them hides them.
  const CompositionHost& composition = session.host().composition();
  std::string hidden_groups;
  // A group is listed here only when its own stream carries the HIDDEN flag.
  for (const auto& [index, flags] : composition.effect_stream_flags())
    if ((flags & AEGP_DynStreamFlag_HIDDEN) &&
        params.at(std::size_t(index)).def().param_type == PF_Param_GROUP_START)
      hidden_groups += "  " + std::to_string(index) + " " +
                       visible_text(params.at(std::size_t(index)).name()) + "\n";
  std::printf("hidden groups:%s\n%s", hidden_groups.empty() ? " none" : "", hidden_groups.c_str());
  std::string hidden;
  // Index 0 is the effect's input layer in the AE SDK's numbering, so it is skipped, and group
  // start and end markers are left out.
  for (std::size_t index = 1; index < params.size(); ++index) {
    const PF_ParamType type = params.at(index).def().param_type;
    if (type != PF_Param_GROUP_START && type != PF_Param_GROUP_END &&
        !composition.effect_stream_shown(PF_ParamIndex(index)))
      hidden += "  " + std::to_string(index) + " " + visible_text(params.at(index).name()) + "\n";
  }
  std::printf("hidden parameters:%s\n%s", hidden.empty() ? " none" : "", hidden.c_str());
  std::string disabled;
  const ParamUI& ui = session.host().services().area<ParamUI>();
  // Only controls that ui.updated() returns are checked for the disabled state.
  for (PF_ParamIndex index : ui.updated())
    if (ui.disabled(index))
      disabled += "  " + std::to_string(index) + " " + visible_text(ui.state(index).name) + "\n";
  std::printf("disabled controls:%s\n%s", disabled.empty() ? " none" : "", disabled.c_str());
}

// Where inside a --set value a bad number sits, written after the key:
// "[1]" for a list's second element.
std::string path_within_value(const std::string& path) {
  // For key "size", the path "[1]" reads as "size[1]", "x" reads as "size.x", and an empty path
  // adds nothing.
  return path.empty() || path[0] == '[' ? path : "." + path;
}

}  // namespace

// The session's constructor throws when the scene or any set-up step fails, so nothing is printed
// for a scene that does not load.
int scene_check(const std::string& plugin, const std::string& scene) {
  check_file_names({{"PLUGIN", plugin}, {"SCENE", scene}});
  SceneSession session(plugin, scene, 0);
  print_scene(session);
  return session.finish();
}

int scene_edit(const std::string& plugin, const std::string& scene, A_long frame,
               const std::vector<std::string>& changes, const std::string& out, bool force) {
  // Names and the output file are checked before the plugin is loaded, so a bad --save name fails
  // without running the effect.
  check_file_names({{"PLUGIN", plugin}, {"SCENE", scene}, {"--save", out}});
  check_output_file(out, force);
  SceneSession session(plugin, scene, frame);
  AppliedEffect& effect = session.effect();
  for (const std::string& change : changes) {
    // The key ends at the first '=', so the value may itself contain '=' but the key may not.
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos)
      throw HostError("--set " + cut_text(change) + ": expected KEY=VALUE");
    const std::string key = change.substr(0, equals);
    const std::string where = "--set " + cut_text(key);
    Json value;
    try {
      // The value goes through the same text reader as scene files, so its numbers are refused on
      // the same terms.
      value = parse_scene_text(change.substr(equals + 1));
    } catch (const SceneNumberOutOfRange& e) {
      // Named as the scene reader names it in a file.
      throw HostError(cut_text(where + path_within_value(e.path())) + ": " + e.problem());
    } catch (const SceneError&) {
      throw HostError(where + ": the value is not JSON (a number, true, false, [ ... ])");
    }
    // A SceneError from the lookup, the type check or the JSON conversion is rethrown below as a
    // HostError with the same text.
    try {
      const PF_ParamIndex index = find_scene_param(session.host().params(), key, where);
      const PF_ParamDef& def = effect.instance().definition(std::size_t(index));
      if (!has_scene_value(def.param_type))
        throw SceneError(where, "this parameter holds no value a user sets");
      // Each change is applied at the session's frame and checked at once, so the first change the
      // effect refuses stops the edit before anything is saved.
      session.fail_on(effect.change(index, param_from_json(def, value, where), frame),
                      "the change of " + cut_text(key));
    } catch (const SceneError& e) {
      throw HostError(e.what());
    }
  }
  session.save(out, force);
  std::printf("saved the scene to %s\n", out.c_str());
  return session.finish();
}

}  // namespace fxhost::cli
