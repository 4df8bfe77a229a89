#pragma once
// The parameter set of Tolvek Ondrafel Pro as projects and users know it,
// kept as data, and the comparison of a host's parameter list with it.
#include <array>
#include <string>
#include <vector>

#include "host/effect/param_registry.h"

struct GoldenParam {
  int index = 0;
  std::string label;  // empty for group ends and the input layer
  PF_ParamType type = PF_Param_RESERVED;
  A_long id = 0;
  A_long flags = 0;
  A_long ui_flags = 0;
  int ui_width = 0;
  int ui_height = 0;
  double valid_min = 0, valid_max = 0;
  double slider_min = 0, slider_max = 0;
  double dephault = 0;
  int precision = 0;
  bool percent = false;
  std::vector<std::string> choices;
  std::string box_label;
  std::array<int, 3> rgb{};
};

// All 214 entries, input layer first.
const std::vector<GoldenParam>& golden_param_table();

// Field-by-field comparison of every parameter in `registry` with the table
// (gtest expectations; the list must have exactly 214 entries).
void expect_params_match_golden(const fxhost::ParamRegistry& registry);
