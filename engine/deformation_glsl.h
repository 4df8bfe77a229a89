#pragma once

#include <string>

namespace tolvek {

// The GLSL block with the function Deform and its uniforms, included by the
// vertex stage of every program that draws the scene.
std::string get_deformation_glsl();

}  // namespace tolvek
