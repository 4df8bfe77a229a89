#pragma once
// A composition in an in-process host, for tests that run effect code linked
// into them (or call the host's suites as an effect does) without loading a
// library. Build the composition with fxhost::make_layer and hand it to
// `composition.set_composition`; the effect's in-data comes from
// `services.in_data()` or, for a command at a frame, from an
// fxhost::AppliedEffect.
#include <string>

#include "host/aegp/aegp_registry.h"
#include "host/composition/composition_host.h"
#include "host/composition/layer_defaults.h"
#include "host/host_services.h"

struct InProcessComposition {
  fxhost::HostServices services;
  fxhost::AegpRegistry& aegp = services.install<fxhost::AegpRegistry>();
  fxhost::CompositionHost& composition = services.install<fxhost::CompositionHost>();
  // An id the host handed out, as the effect gets one at global set-up.
  AEGP_PluginID plugin_id = [this] {
    AEGP_PluginID id = 0;
    aegp.register_plugin("test effect", &id);
    return id;
  }();
};

// A suite acquired through the in-data's broker as an effect acquires it,
// released when the object goes.
template <typename Suite>
class AcquiredSuite {
 public:
  AcquiredSuite(const PF_InData& in_data, const char* name, std::int32_t version)
      : broker_(in_data.pica_basicP), name_(name), version_(version) {
    const void* suite = nullptr;
    if (broker_->AcquireSuite(name, version, &suite) == kSPNoError)
      suite_ = static_cast<const Suite*>(suite);
  }
  ~AcquiredSuite() {
    if (suite_) broker_->ReleaseSuite(name_.c_str(), version_);
  }
  AcquiredSuite(const AcquiredSuite&) = delete;
  AcquiredSuite& operator=(const AcquiredSuite&) = delete;

  explicit operator bool() const { return suite_ != nullptr; }
  const Suite* operator->() const { return suite_; }

 private:
  const SPBasicSuite* broker_;
  std::string name_;
  std::int32_t version_;
  const Suite* suite_ = nullptr;
};
