#pragma once
// The parameter sets of Tolvek Ondrafel Pro and Tolvek Kalivrant as projects
// and users know them, kept as data, and the comparison of a host's
// parameter list with them.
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

// Tolvek Ondrafel Pro's 214 entries, input layer first.
const std::vector<GoldenParam>& golden_param_table();
// Tolvek Kalivrant's 225 entries, input layer first (a source file of its
// own: golden_kalivrant_param_table.cpp).
const std::vector<GoldenParam>& golden_kalivrant_param_table();

// Field-by-field comparison of every parameter in `registry` with `table`
// (gtest expectations; the list must have as many entries as the table).
void expect_params_match(const fxhost::ParamRegistry& registry,
                         const std::vector<GoldenParam>& table);
// The same with Tolvek Ondrafel Pro's table.
void expect_params_match_golden(const fxhost::ParamRegistry& registry);
