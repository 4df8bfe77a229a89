#pragma once

#include "surface/matrix4d.h"

namespace tolvek {

class IDeformationCollection;
class IProgram;

// The box-to-world matrix: a box point p maps to p * size + centre.
Matrix4d deformation_to_world(const IDeformationCollection& deformation);

// Sets each uniform of the Deform block that the program has.
void set_deformation_uniforms(const IDeformationCollection& deformation, IProgram& program);

}  // namespace tolvek
