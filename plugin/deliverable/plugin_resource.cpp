// The deliverable's plug-in resource, found by the host under a fixed symbol.
#include "sdk/plugin_resource.h"
#include "plugin/deliverable/build_variant.h"
#include "plugin/deliverable/effect_identity.h"

namespace {
// The resource starts zero-initialized through r{}, so any field left unset is zero. Being
// constexpr, the whole record can be built at compile time.
constexpr PF_PluginResource make_resource() {
  PF_PluginResource r{};
  // Copies exactly 8 and 4 characters, with no terminator added.
  for (int i = 0; i < 8; ++i) r.magic[i] = kPluginResourceMagic[i];
  r.resource_id = kPluginResourceId;
  for (int i = 0; i < 4; ++i) r.kind[i] = kPluginKindEffect[i];
  copy_text(r.name, kEffectName);
  copy_text(r.match_name, kEffectMatchName);
  copy_text(r.category, kEffectCategory);
  // Gives the name of the function the host calls to enter the effect.
  copy_text(r.entry_point, "EntryPointFunc");
  r.pipl_version_major = 2;
  r.pipl_version_minor = 0;
  r.spec_version_major = 13;
  r.spec_version_minor = 0;
  r.effect_version = kEffectVersion;
  r.info_flags = 0;
  r.global_out_flags = kGlobalOutFlags;
  r.global_out_flags2 = kGlobalOutFlags2;
  r.reserved_info = 0;
  return r;
}
}  // namespace

// extern "C" with default visibility exports the object under its unmangled name, which is how the
// host finds it.
extern "C" __attribute__((visibility("default"))) const PF_PluginResource TolvekPluginResource =
    make_resource();
