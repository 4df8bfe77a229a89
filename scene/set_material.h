#pragma once

#include "scene/material_interface.h"

namespace tolvek {

// Loads the material into the fixed-function state of both faces.
void set_material(const IMaterial& material);

}  // namespace tolvek
