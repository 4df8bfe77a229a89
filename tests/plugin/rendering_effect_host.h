#pragma once
// The simulated host's areas in this process that a whole frame of the
// effect needs, its two phases through the host's frame request included,
// running the deliverable's command table linked into the test.
#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "host/composition/composition_host.h"
#include "host/effect/param_ui.h"
#include "host/effect/plugin_arbitrary_data.h"
#include "host/render/fill_matte.h"
#include "host/render/info_panel.h"
#include "host/render/smart_render.h"
#include "host/worlds/host_worlds.h"
#include "plugin/command_table.h"

struct RenderingEffectHost {
  RenderingEffectHost() : table(make_command_table()) {
    services.install<fxhost::AegpRegistry>();
    services.install<fxhost::Preferences>();
    services.install<fxhost::CompositionHost>();
    services.install<fxhost::ParamUI>();
    services.install<fxhost::HostWorlds>();
    services.install<fxhost::InfoPanel>();
    services.install<fxhost::FillMatte>();
    services.install<fxhost::SmartRender>();
  }
  fxhost::EntryFunction entry() {
    return [this](PF_Cmd command, PF_InData* in, PF_OutData* out, PF_ParamDef* params[],
                  PF_LayerDef* output, void* extra) {
      return dispatch_command_guarded(table, command, in, out, params, output, extra);
    };
  }

  fxhost::HostServices services;
  const CommandTable table;
  fxhost::PluginArbitraryData arbitrary{services, entry()};
};
