#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/visible_text.h"
#include "host/composition/applied_effect.h"
#include "host/core/host_error.h"
#include "host/effect/param_ui.h"
#include "host/host.h"
#include "host/scene/param_json.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_loader.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"
#include "host/scene/scene_writer.h"

namespace fxhost::cli {

namespace {

std::string folder_of(const std::string& file) {
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  return parent.empty() ? "." : parent.string();
}

// A scene's refusal as the host's one-line failure naming the file.
template <typename Step>
auto scene_error_of(const std::string& file, Step step) {
  try {
    return step();
  } catch (const SceneError& e) {
    throw HostError(file + ": " + e.what());
  }
}

// The effect set up on a scene: global set-up, parameters, the scene's
// values, sequence set-up; taken down in the reverse order.
class SceneSession {
 public:
  SceneSession(const std::string& plugin, const std::string& file, A_long frame)
      : file_(file), host_(plugin) {
    const std::vector<std::uint8_t> bytes = read_input_file(file);
    const Json document = scene_error_of(
        file, [&] { return parse_scene_text(std::string(bytes.begin(), bytes.end())); });
    const CallResult global = host_.call(PF_Cmd_GLOBAL_SETUP);
    if (global.err != PF_Err_NONE || !host_.out_data().global_data)
      throw HostError("global set-up failed (" + std::to_string(global.err) +
                      "): " + visible_text(global.message));
    global_.host = &host_;
    const CallResult params = host_.setup_params();
    if (params.err != PF_Err_NONE)
      throw HostError("parameter set-up failed (" + std::to_string(params.err) +
                      "): " + params.message);
    const PF_PluginResource& resource = host_.library().resource();
    const Scene scene = scene_error_of(file, [&] {
      return read_scene(document, host_.params(), {resource.name, resource.match_name},
                        folder_of(file));
    });
    if (frame < 0 || frame >= scene.composition.frames)
      throw HostError("frame " + std::to_string(frame) + " is not in the composition (0 to " +
                      std::to_string(scene.composition.frames - 1) + ")");
    effect_ = std::make_unique<AppliedEffect>(host_.services(), host_.library().entry_point(),
                                              host_.arbitrary());
    scene_error_of(file, [&] {
      load_scene(scene, host_.composition(), *effect_, host_.arbitrary());
      return 0;
    });
    const CallResult setup = effect_->set_up(frame);
    fail_on(setup, "sequence set-up");
  }

  Host& host() { return host_; }
  AppliedEffect& effect() { return *effect_; }
  const std::string& file() const { return file_; }

  // A command the effect refused, or answered with a message, fails.
  void fail_on(const CallResult& result, const std::string& what) {
    if (result.err != PF_Err_NONE || !result.message.empty())
      throw HostError(what + " failed (" + std::to_string(result.err) +
                      "): " + visible_text(result.message));
  }

  // The messages the host showed, then its broken rules; 1 when a rule broke.
  int finish() {
    effect_.reset();
    global_.take_down();
    for (const std::string& m : host_.log().messages())
      std::fprintf(stderr, "fxhost: message: %s\n", visible_text(m).c_str());
    int status = 0;
    for (const std::string& v : host_.log().violations()) {
      std::fprintf(stderr, "fxhost: host rule broken: %s\n", v.c_str());
      status = 1;
    }
    return status;
  }

 private:
  // Global tear-down before the library goes, also when set-up fails half-way
  // (the effect's render thread must stop before it is unloaded).
  struct GlobalSetUp {
    Host* host = nullptr;
    void take_down() {
      if (host) host->call(PF_Cmd_GLOBAL_SETDOWN);
      host = nullptr;
    }
    ~GlobalSetUp() { take_down(); }
  };

  std::string file_;
  Host host_;
  GlobalSetUp global_;
  std::unique_ptr<AppliedEffect> effect_;  // torn down first
};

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
  std::printf("composition: %s, %d x %d, pixel aspect %g, %g fps, %d frames, %d bits\n",
              comp.name.c_str(), comp.width, comp.height,
              double(comp.pixel_aspect.num) / comp.pixel_aspect.den, comp.fps, comp.frames,
              comp.depth);
  std::printf("layers:\n");
  for (std::size_t i = 0; i < comp.layers.size(); ++i) {
    const Layer& layer = comp.layers[i];
    std::printf("  %zu %s: %s", i + 1, layer.name.c_str(), kind_text(layer));
    if (has_pixels(layer.kind)) std::printf(", %d x %d", layer.width, layer.height);
    if (!layer.video) std::printf(", video off");
    if (i == comp.effect_layer) std::printf(", the effect's layer");
    std::printf("\n");
  }
  const ParamRegistry& params = session.host().params();
  std::printf("effect: %s, %zu parameters\n", session.host().library().resource().name,
              params.size());
  std::string hidden;
  for (const auto& [index, flags] : session.host().composition().effect_stream_flags())
    if (flags & AEGP_DynStreamFlag_HIDDEN)
      hidden += "  " + std::to_string(index) + " " + params.at(std::size_t(index)).name() + "\n";
  std::printf("hidden parameters:%s\n%s", hidden.empty() ? " none" : "", hidden.c_str());
  std::string disabled;
  const ParamUI& ui = session.host().services().area<ParamUI>();
  for (PF_ParamIndex index : ui.updated())
    if (ui.disabled(index))
      disabled += "  " + std::to_string(index) + " " + ui.state(index).name + "\n";
  std::printf("disabled controls:%s\n%s", disabled.empty() ? " none" : "", disabled.c_str());
}

}  // namespace

int scene_check(const std::string& plugin, const std::string& scene) {
  SceneSession session(plugin, scene, 0);
  print_scene(session);
  return session.finish();
}

int scene_edit(const std::string& plugin, const std::string& scene, A_long frame,
               const std::vector<std::string>& changes, const std::string& out) {
  SceneSession session(plugin, scene, frame);
  AppliedEffect& effect = session.effect();
  for (const std::string& change : changes) {
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos) throw HostError("--set " + change + ": expected KEY=VALUE");
    const std::string key = change.substr(0, equals);
    const std::string where = "--set " + key;
    Json value;
    try {
      value = Json::parse(change.substr(equals + 1));
    } catch (const Json::exception&) {
      throw HostError(where + ": the value is not JSON (a number, true, false, [ ... ])");
    }
    try {
      const PF_ParamIndex index = find_scene_param(session.host().params(), key, where);
      const PF_ParamDef& def = effect.instance().definition(std::size_t(index));
      if (!has_scene_value(def.param_type))
        throw SceneError(where, "this parameter holds no value a user sets");
      session.fail_on(effect.change(index, param_from_json(def, value, where), frame),
                      "the change of " + key);
    } catch (const SceneError& e) {
      throw HostError(e.what());
    }
  }
  const std::string name = session.host().library().resource().name;
  const std::string text =
      write_scene(session.host().composition(), effect, session.host().arbitrary(), name,
                  folder_of(scene), folder_of(out))
          .dump(2);
  write_output_file(out, text + "\n");
  std::printf("saved the scene to %s\n", out.c_str());
  return session.finish();
}

}  // namespace fxhost::cli
