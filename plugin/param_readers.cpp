/*
 * Reads three consecutive float sliders or angles into a point: x comes from the first index, and
 * y and z from the two indices after it.
 */
#include "plugin/param_readers.h"

namespace tolvek {

Point3d read_float_triple_params(PF_ParamDef* const params[], int index) {
  return {read_float_param(params, index), read_float_param(params, index + 1),
          read_float_param(params, index + 2)};
}

Point3d read_angle_triple_params(PF_ParamDef* const params[], int index) {
  return {read_fixed_param(params, index), read_fixed_param(params, index + 1),
          read_fixed_param(params, index + 2)};
}

}  // namespace tolvek
