#pragma once
// Filter and wrap modes of the engine's textures.
//   filter: 0 nearest, 1 linear, 2 trilinear with mipmaps made after every
//           upload; every mode but 0 asks for the driver's best anisotropy.
//   wrap:   0 clamp to border, 1 clamp to edge, 2 repeat.

#include <GL/glew.h>

namespace tolvek {

GLenum to_gl_wrap_mode(int wrap_mode);

// Applies to the texture bound to GL_TEXTURE_2D. A bad wrap mode throws
// after the filters were set.
void set_filter_and_wrap(int filter_mode, int wrap_mode);

}  // namespace tolvek
