/*
 * Tests that a ParamRegistry filled through its append call is reported in user units.
 * params_to_json gives one object per parameter, with index 0 the registry's own input layer.
 * print_param_table gives a text table whose rows come before a line about the custom interface,
 * and custom_ui_to_json describes that registration. The fixture helper builds each definition
 * from a zeroed record, so any field a case leaves alone reads as zero in the expected output.
 */
#include "host/effect/param_printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace fxhost {
namespace {

using json = nlohmann::ordered_json;

class ParamPrinter : public ::testing::Test {
 protected:
  // Appends at index -1, the end of the list. A capture-less lambda converts to the function
  // pointer that sets the type's own fields. ASSERT_EQ in a void helper only returns from the
  // helper, so a refusal fails the test and prints the registry's error text.
  void add(PF_ParamType type, A_long id, const char* name, void (*fill)(PF_ParamDef&)) {
    PF_ParamDef def{};
    def.param_type = type;
    def.uu.id = id;
    // The name is copied with no length check, so every name given here must fit the record's name
    // field.
    std::strcpy(def.name, name);
    fill(def);
    ASSERT_EQ(registry.add_param(-1, &def), PF_Err_NONE) << registry.error();
  }
  ParamRegistry registry;
};

// The parameters are added in this order so that their indexes run from 1 to 11 after the input
// layer at 0.
TEST_F(ParamPrinter, WritesEveryTypeInUserUnits) {
  add(PF_Param_NO_DATA, 48, "About", [](PF_ParamDef& d) {
    d.ui_flags = PF_PUI_CONTROL;
    d.ui_width = 300;
    d.ui_height = 60;
  });
  // The flags are not interpreted here; the printer echoes them as the decimal 32.
  add(PF_Param_GROUP_START, 1, "Grid", [](PF_ParamDef& d) { d.flags = 0x20; });
  add(PF_Param_FIX_SLIDER, 40, "Displace Height", [](PF_ParamDef& d) {
    d.flags = 0x20;
    // Fixed-point values carry 65536 per unit: -10000 * 65536 prints as -10000.0, and 20 * 65536 +
    // 32768 prints as 20.5.
    d.u.fd.valid_min = -10000 * 65536;
    d.u.fd.valid_max = 10000 * 65536;
    d.u.fd.slider_min = -1000 * 65536;
    d.u.fd.slider_max = 1000 * 65536;
    d.u.fd.dephault = 20 * 65536 + 32768;
    d.u.fd.precision = 1;
  });
  add(PF_Param_FLOAT_SLIDER, 1210, "Tolerance", [](PF_ParamDef& d) {
    d.u.fs_d.valid_min = 0.01f;
    d.u.fs_d.valid_max = 100;
    d.u.fs_d.slider_min = 0.01f;
    d.u.fs_d.slider_max = 2;
    d.u.fs_d.dephault = 0.05f;
    d.u.fs_d.precision = 2;
    d.u.fs_d.display_flags = 1;
  });
  add(PF_Param_SLIDER, 1175, "Random Seed", [](PF_ParamDef& d) {
    d.u.sd.valid_max = d.u.sd.slider_max = 2147483647;
    d.u.sd.dephault = 1197739;
  });
  // -90 * 65536 prints as -90.0. The angle's valid limits are left at zero and print as 0.0.
  add(PF_Param_ANGLE, 16, "Rotation X", [](PF_ParamDef& d) { d.u.ad.dephault = -90 * 65536; });
  add(PF_Param_CHECKBOX, 51, "Grid and Controls", [](PF_ParamDef& d) {
    d.u.bd.dephault = 1;
    d.u.bd.u.nameptr = "Display";
  });
  add(PF_Param_POPUP, 1244, "Mapping", [](PF_ParamDef& d) {
    d.u.pd.num_choices = 2;
    d.u.pd.dephault = 1;
    d.u.pd.u.namesptr = "Spherical|Cubic";
  });
  add(PF_Param_COLOR, 57, "Grid Color", [](PF_ParamDef& d) {
    d.flags = 0x180;
    // A PF_Pixel holds alpha, red, green, blue. So {255, 255, 128, 0} is written as red 255, green
    // 128, blue 0, then alpha 255.
    d.u.cd.dephault = PF_Pixel{255, 255, 128, 0};
  });
  add(PF_Param_LAYER, 38, "Displace Layer", [](PF_ParamDef&) {});
  // The group end closes the group opened at index 2. Without it the group would stay open.
  add(PF_Param_GROUP_END, 5, "", [](PF_ParamDef&) {});

  const json expected = json::parse(R"([
    {"index": 0, "name": "", "type": "LAYER", "id": 0, "flags": 0, "ui_flags": 0, "default": 0},
    {"index": 1, "name": "About", "type": "NO_DATA", "id": 48, "flags": 0, "ui_flags": 2,
     "ui_width": 300, "ui_height": 60},
    {"index": 2, "name": "Grid", "type": "GROUP_START", "id": 1, "flags": 32, "ui_flags": 0},
    {"index": 3, "name": "Displace Height", "type": "FIX_SLIDER", "id": 40, "flags": 32,
     "ui_flags": 0, "valid_min": -10000.0, "valid_max": 10000.0, "slider_min": -1000.0,
     "slider_max": 1000.0, "default": 20.5, "precision": 1, "display_flags": 0},
    {"index": 4, "name": "Tolerance", "type": "FLOAT_SLIDER", "id": 1210, "flags": 0,
     "ui_flags": 0, "valid_min": 0.01, "valid_max": 100.0, "slider_min": 0.01,
     "slider_max": 2.0, "default": 0.05, "precision": 2, "display_flags": 1},
    {"index": 5, "name": "Random Seed", "type": "SLIDER", "id": 1175, "flags": 0, "ui_flags": 0,
     "valid_min": 0, "valid_max": 2147483647, "slider_min": 0, "slider_max": 2147483647,
     "default": 1197739},
    {"index": 6, "name": "Rotation X", "type": "ANGLE", "id": 16, "flags": 0, "ui_flags": 0,
     "valid_min": 0.0, "valid_max": 0.0, "default": -90.0},
    {"index": 7, "name": "Grid and Controls", "type": "CHECKBOX", "id": 51, "flags": 0,
     "ui_flags": 0, "default": 1, "checkbox_label": "Display"},
    {"index": 8, "name": "Mapping", "type": "POPUP", "id": 1244, "flags": 0, "ui_flags": 0,
     "default": 1, "choices": ["Spherical", "Cubic"]},
    {"index": 9, "name": "Grid Color", "type": "COLOR", "id": 57, "flags": 384, "ui_flags": 0,
     "default": [255, 128, 0, 255]},
    {"index": 10, "name": "Displace Layer", "type": "LAYER", "id": 38, "flags": 0,
     "ui_flags": 0, "default": 0},
    {"index": 11, "name": "", "type": "GROUP_END", "id": 5, "flags": 0, "ui_flags": 0}
  ])");
  // Each entry is compared separately, and the index is printed on failure, so a mismatch points
  // at one parameter.
  const json actual = params_to_json(registry);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
  // This pins the serialized text, not just the parsed value: the float default 0.05f must appear
  // as 0.05, not as the longer digits of its widened double.
  EXPECT_NE(actual.dump().find("\"default\":0.05,"), std::string::npos) << actual[4].dump();
}

// Only one popup is added, so the custom interface is registered after 2 parameters: the input
// layer and the popup.
TEST_F(ParamPrinter, TableListsParametersThenTheCustomInterface) {
  add(PF_Param_POPUP, 1244, "Mapping", [](PF_ParamDef& d) {
    d.flags = 0x100;
    d.u.pd.num_choices = 2;
    d.u.pd.dephault = 1;
    d.u.pd.u.namesptr = "Spherical|Cubic";
  });
  // Before any register_ui call there is nothing to describe, and the result is null.
  EXPECT_TRUE(custom_ui_to_json(registry).is_null());
  PF_CustomUIInfo info{};
  info.events = 7;
  ASSERT_EQ(registry.register_ui(&info), PF_Err_NONE);

  std::ostringstream out;
  print_param_table(out, registry);
  const std::string text = out.str();
  // Columns are index, type, id, flags and ui_flags in hex, then the name. Here flags 0x100 are
  // echoed and the unset ui_flags appear as 0x000.
  const std::size_t row = text.find("    1  POPUP             1244  0x100  0x000  Mapping");
  ASSERT_NE(row, std::string::npos) << text;
  // The search starts at the row, so the default and the choices must come after the popup's own
  // row.
  EXPECT_NE(text.find("default 1  choices [\"Spherical\",\"Cubic\"]", row), std::string::npos)
      << text;
  const std::size_t ui = text.find("custom interface: events 0x007, registered after 2 parameters");
  ASSERT_NE(ui, std::string::npos) << text;
  // The custom interface line must follow the parameter rows.
  EXPECT_LT(row, ui);
  EXPECT_EQ(custom_ui_to_json(registry), json::parse(R"({"events": 7, "after_param_count": 2})"));
}

}  // namespace
}  // namespace fxhost
