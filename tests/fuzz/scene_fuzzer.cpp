// libFuzzer target: scene text. Whatever the text, the host refuses it with
// a reason or loads it into an effect instance, sets the instance up, runs a
// frame and takes it down, with every handle given back, every lock
// released and no rule of the host broken. Expressions are read and stored
// but not run: a text may loop for ever, as it may in any host.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/composition/applied_effect.h"
#include "host/scene/scene_error.h"
#include "host/scene/scene_loader.h"
#include "host/scene/scene_reader.h"
#include "host/scene/scene_text.h"
#include "support/host_composition.h"
#include "support/stand_in_effect.h"

namespace {

PF_ParamDef named(PF_ParamDef def, const char* name) {
  std::snprintf(def.name, sizeof def.name, "%s", name);
  return def;
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "scene fuzzer: %s\n", why.c_str());
  std::abort();
}

void run(const std::string& text) {
  InProcessComposition host;
  StandInEffect effect;
  effect.params = {
      named(slider(1, 0), "Count"), named(float_slider(2, 0.5, 0, 1), "Amount"),
      named(slider(3, 0, PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY), "Rows")};
  effect.declare(host.services);
  NoArbitraryData arbitrary;
  {
    fxhost::Scene scene;
    try {
      scene = fxhost::read_scene(fxhost::parse_scene_text(text), host.services.params(),
                                 {"Fuzzed Effect"}, ".");
    } catch (const fxhost::SceneError&) {
      return;
    }
    fxhost::AppliedEffect instance(host.services, effect.entry(), arbitrary);
    try {
      fxhost::load_scene(scene, host.composition, instance, arbitrary);
    } catch (const fxhost::SceneError&) {
      return;
    }
    for (const auto& [index, expression] : host.composition.effect_expressions())
      host.composition.set_effect_expression(index, {expression.text, false});
    host.composition.edit([](fxhost::Composition& comp) {
      for (fxhost::Layer& layer : comp.layers) layer.expressions.clear();
    });
    if (instance.set_up().err != PF_Err_NONE) fail("set-up failed");
    const A_long last = scene.composition.frames - 1;
    if (instance.run(PF_Cmd_SMART_RENDER, last).err != PF_Err_NONE) fail("a frame failed");
  }
  if (host.services.handles().live_count() != 0) fail("a handle was not given back");
  if (!host.services.log().violations().empty())
    fail("host rule broken: " + host.services.log().violations().front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
