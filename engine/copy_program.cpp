/*
 * Builds the copy shader pair. The vertex stage passes the fixed-function transform and texture
 * coordinate 0. The fragment stage either samples the texture plainly or, for conversion, runs
 * with the bit-depth header prepended.
 */
#include "engine/copy_program.h"

#include <GL/glew.h>

#include "engine/shader_header.h"

namespace tolvek {
namespace {

const char* const kVertex = R"(
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

const char* const kPlainFragment = R"(
uniform sampler2D tex_src;

void main()
{
    gl_FragColor = texture2D(tex_src, gl_TexCoord[0].xy);
}
)";

// The alpha test avoids dividing by a near-zero alpha. For example, a colour of 0.25 with alpha
// 0.5 un-premultiplies to 0.5.
const char* const kConvertingFragment = R"(
uniform sampler2D tex_src;

void main()
{
    vec4 color = INPUT_SWIZZLE_SCALE(texture2D(tex_src, gl_TexCoord[0].xy));
    if (color.a < EPSILON)
        color = vec4(0.0, 0.0, 0.0, 0.0);
    else
        color.rgb /= color.a;
    gl_FragColor = OUTPUT_SWIZZLE_SCALE(color);
}
)";

std::string fragment_source(bool output_conversion, int bit_depth) {
  // The bit depth only matters for the converting shader; a plain copy ignores it.
  if (!output_conversion) return kPlainFragment;
  return prepend_shader_header(kConvertingFragment, bit_depth);
}

}  // namespace

CopyProgram::CopyProgram(bool output_conversion, int bit_depth)
    : TexturingProgram(kVertex, fragment_source(output_conversion, bit_depth)) {}

void CopyProgram::bind_source(unsigned int texture) {
  bind_texture(GL_TEXTURE_2D, "tex_src", texture, 0);
}

}  // namespace tolvek
