#pragma once
// The samplers and uniforms every tessellation program reads; each is set
// only when the program has it, so one routine serves all of them.

#include <GL/glew.h>

#include "surface/displacement_settings.h"

namespace tolvek {

class RenderTarget;
class TexturingProgram;

// The program must be current. Units: 0 height map, 1 position, 2 dF/ds,
// 3 dF/dt (the surface target's textures in that order).
void set_tessellation_uniforms(TexturingProgram& program, GLuint height_map,
                               const RenderTarget& surface,
                               const DisplacementSettings& displacement, float lod_bias,
                               int subdivisions, int height_map_width, int height_map_height);

}  // namespace tolvek
