#pragma once
// The deliverable's parameters as a host hands them to a command: declared
// through the real parameter set-up on in-process host services, every one at
// its default, in an array indexed by EffectParamIndex.
#include <gtest/gtest.h>

#include <vector>

#include "host/host_services.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "support/table_entry.h"

class EffectParams {
 public:
  // Runs parameter set-up on `host` and copies what it registered.
  explicit EffectParams(fxhost::HostServices& host) {
    static const CommandTable table = make_command_table();
    const fxhost::CallResult setup = host.setup_params(entry_of(table));
    EXPECT_EQ(setup.err, PF_Err_NONE) << setup.message;
    for (std::size_t i = 0; i < host.params().size(); ++i)
      defs_.push_back(host.params().at(i).def());
    for (PF_ParamDef& def : defs_) pointers_.push_back(&def);
  }
  EffectParams(const EffectParams&) = delete;
  EffectParams& operator=(const EffectParams&) = delete;

  PF_ParamDef** get() { return pointers_.data(); }
  PF_ParamDefUnion& operator[](int index) { return defs_.at(index).u; }
  PF_ParamDef& def(int index) { return defs_.at(index); }
  int size() const { return static_cast<int>(defs_.size()); }

 private:
  std::vector<PF_ParamDef> defs_;
  std::vector<PF_ParamDef*> pointers_;
};

// 16.16 fixed point.
constexpr PF_Fixed fixed(double value) { return static_cast<PF_Fixed>(value * 65536.0); }
