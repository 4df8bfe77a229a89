#pragma once
// The suites through which the effect reads the composition, one table per
// suite and version, built for one callback slot.
#include "sdk/aegp_camera_suite.h"
#include "sdk/aegp_comp_suite.h"
#include "sdk/aegp_dynamic_stream_suite.h"
#include "sdk/aegp_effect_suite.h"
#include "sdk/aegp_footage_suite.h"
#include "sdk/aegp_item_suite.h"
#include "sdk/aegp_layer_suite.h"
#include "sdk/aegp_light_suite.h"
#include "sdk/aegp_pf_interface_suite.h"
#include "sdk/aegp_stream_suite.h"

namespace fxhost {

struct CompositionSuites {
  AEGP_PFInterfaceSuite1 pf_interface{};
  AEGP_LayerSuite5 layer5{};
  AEGP_LayerSuite11 layer11{};
  AEGP_StreamSuite7 stream{};
  AEGP_CompSuite11 comp{};
  AEGP_ItemSuite9 item{};
  AEGP_FootageSuite5 footage{};
  AEGP_CameraSuite2 camera{};
  AEGP_LightSuite2 light{};
  AEGP_EffectSuite3 effect{};
  AEGP_DynamicStreamSuite2 dynamic_stream{};
};

// Each fills its part of the tables for `slot`.
void fill_pf_interface_suite(int slot, CompositionSuites& suites);
void fill_layer_suites(int slot, CompositionSuites& suites);
void fill_stream_suite(int slot, CompositionSuites& suites);
void fill_item_suites(int slot, CompositionSuites& suites);
void fill_camera_light_suites(int slot, CompositionSuites& suites);
void fill_effect_suites(int slot, CompositionSuites& suites);

}  // namespace fxhost
