/*
 * Reads the six material sliders and divides every one but the shininess by 100, so a slider at 50
 * gives 0.5.
 */
#include "plugin/material_param_values.h"

namespace tolvek {
namespace {

double percent(PF_ParamDef* const params[], int index) {
  return params[index]->u.fs_d.value / 100.0;
}

}  // namespace

MaterialParams read_material_params(PF_ParamDef* const params[], int first) {
  return {percent(params, first),          percent(params, first + 1), percent(params, first + 2),
          params[first + 3]->u.fs_d.value, percent(params, first + 4), percent(params, first + 5)};
}

}  // namespace tolvek
