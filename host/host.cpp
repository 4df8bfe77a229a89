/*
 * Builds one Host from its services, its loaded library and its arbitrary-data handler, then
 * installs the AEGP areas. Calls are forwarded to HostServices together with the library's entry
 * point.
 */
#include "host/host.h"

#include "host/drawing/drawing.h"
#include "host/effect/param_ui.h"
#include "host/render/fill_matte.h"
#include "host/render/info_panel.h"
#include "host/render/smart_render.h"
#include "host/worlds/host_worlds.h"

namespace fxhost {

// Members are built in declaration order, so arbitrary_ exists only after services_; the lambda
// reaches it through this, and only when it is called.
Host::Host(const std::string& plugin_path)
    : services_([this](std::size_t index, PF_Handle h) {
        arbitrary_.dispose(static_cast<int>(index), h);
      }),
      library_(plugin_path),
      arbitrary_(services_, library_.entry_point()) {
  // Areas are installed in this order; HostServices removes them from the back, so the last
  // installed goes first.
  services_.install<AegpRegistry>();
  services_.install<Preferences>();
  services_.install<Drawing>();
  services_.install<CompositionHost>();
  services_.install<ParamUI>();
  services_.install<HostWorlds>();
  services_.install<InfoPanel>();
  services_.install<FillMatte>();
  services_.install<SmartRender>();
}

Host::~Host() {
  // The effect takes back the default handles it gave while it is still loaded.
  services_.params().begin_setup();
}

CallResult Host::call(PF_Cmd command, PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
  return services_.call(library_.entry_point(), command, params, output, extra);
}

CallResult Host::setup_params() { return services_.setup_params(library_.entry_point()); }

std::unique_ptr<EffectInstance> Host::make_instance() {
  return std::make_unique<EffectInstance>(services_.params(), arbitrary_);
}

}  // namespace fxhost
