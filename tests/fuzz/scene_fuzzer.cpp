// libFuzzer target: scene text, loaded into the real effect (Tolvek Ondrafel
// Pro, its code linked in) as `fxhost scene --check` loads it. Whatever the
// text, the host refuses it with a reason, or reads it against the effect's
// own parameters, hands its stored grid to the effect to read, decodes its
// images, sets the instance up at the last frame (with the interface update
// and the expressions of the parameters it reads), reads every layer's
// placement and every layer stream that has an expression there, and takes
// the instance down: with every handle given back, no rule of the host
// broken and the expression helper never ending by itself.
//
// The effect is set up once for the run (global set-up starts its render
// thread and GL engine) and each input gets a new instance, so that the
// expression helper, which the host keeps between evaluations, serves the
// whole run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "host/composition/applied_effect.h"
#include "host/composition/composition_host.h"
#include "host/drawing/drawing.h"
#include "host/effect/param_ui.h"
#include "host/effect/plugin_arbitrary_data.h"
#include "host/host_services.h"
#include "host/render/fill_matte.h"
#include "host/render/info_panel.h"
#include "host/render/smart_render.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_loader.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"
#include "host/worlds/host_worlds.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/effect_identity.h"
#include "support/table_entry.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "scene fuzzer: %s\n", why.c_str());
  std::abort();
}

// The effect on host services of its own, as fxhost runs a loaded library.
class Session {
 public:
  Session()
      : services_([this](std::size_t index, PF_Handle h) {
          arbitrary_.dispose(static_cast<int>(index), h);
        }),
        entry_(entry_of(get_command_table())),
        arbitrary_(services_, entry_) {
    services_.install<fxhost::AegpRegistry>();
    services_.install<fxhost::Preferences>();
    services_.install<fxhost::Drawing>();
    composition_ = &services_.install<fxhost::CompositionHost>();
    services_.install<fxhost::ParamUI>();
    services_.install<fxhost::HostWorlds>();
    services_.install<fxhost::InfoPanel>();
    services_.install<fxhost::FillMatte>();
    services_.install<fxhost::SmartRender>();
    const fxhost::CallResult global = services_.call(entry_, PF_Cmd_GLOBAL_SETUP);
    if (global.err != PF_Err_NONE || !global.message.empty() || !services_.out_data().global_data)
      fail("global set-up failed: " + global.message);
    const fxhost::CallResult params = services_.setup_params(entry_);
    if (params.err != PF_Err_NONE) fail("parameter set-up failed: " + params.message);
    handles_ = services_.handles().live_count();
    check("set-up");
  }
  ~Session() {
    services_.call(entry_, PF_Cmd_GLOBAL_SETDOWN);
    // The effect takes back the default handles it gave.
    services_.params().begin_setup();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void run(const std::string& text) {
    fxhost::Scene scene;
    try {
      scene = fxhost::read_scene(fxhost::parse_scene_text(text), services_.params(),
                                 {kEffectName, kEffectMatchName}, FUZZ_SCENE_IMAGES);
    } catch (const fxhost::SceneError&) {
      return;
    }
    forget_effect_streams();
    bool loaded = false;
    {
      // A load that fails leaves what it made with the instance, which
      // gives it back when it goes.
      fxhost::AppliedEffect instance(services_, entry_, arbitrary_);
      try {
        fxhost::load_scene(scene, *composition_, instance, arbitrary_);
        loaded = true;
      } catch (const fxhost::SceneError&) {
      }
      if (loaded) {
        const A_long last = scene.composition.frames - 1;
        const fxhost::CallResult set_up = instance.set_up(last);
        if (set_up.err != PF_Err_NONE || !set_up.message.empty())
          fail("sequence set-up failed (" + std::to_string(set_up.err) + "): " + set_up.message);
        read_layers(last);
      }
    }
    check(loaded ? "an accepted scene" : "a refused load");
  }

 private:
  // Each input starts with the effect's streams as a new host holds them:
  // no expressions, no flags.
  void forget_effect_streams() {
    for (const auto& [index, expression] : composition_->effect_expressions())
      composition_->set_effect_expression(index, {"", false});
    for (const auto& [index, flags] : composition_->effect_stream_flags())
      composition_->set_effect_stream_flag(index, flags, false);
  }

  void read_layers(A_long frame) {
    const std::size_t layers = composition_->layer_count();
    for (std::size_t i = 0; i < layers; ++i) {
      composition_->layer_to_world(i, frame);
      for (const auto& [stream, expression] : composition_->layer(i).expressions)
        composition_->stream_value(i, stream, frame);
    }
  }

  void check(const std::string& after) {
    if (services_.handles().live_count() != handles_)
      fail("a handle was not given back after " + after);
    for (const std::string& broken : services_.log().violations())
      fail("host rule broken after " + after + ": " + broken);
    // The host kills the helper past its budget; ending by itself, or saying
    // what the host cannot read, is a fault of the helper.
    for (const std::string& message : services_.log().messages())
      if (message.find("the expression helper") != std::string::npos) fail(message);
    services_.log().clear();
  }

  fxhost::HostServices services_;
  fxhost::EntryFunction entry_;
  fxhost::PluginArbitraryData arbitrary_;
  fxhost::CompositionHost* composition_ = nullptr;
  std::size_t handles_ = 0;  // the global record's and the parameters' defaults
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  session.run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
