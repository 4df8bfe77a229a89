#include "engine/shader_header.h"

namespace tolvek {
namespace {

struct Conversion {
  const char* epsilon;
  const char* input;
  const char* output;
};

// 8-bit pixels go up as BGRA, the others as RGBA. The host's 16-bit white is
// half the GL unsigned-short range, hence the factors 2 and 0.5.
Conversion conversion_for(int bit_depth) {
  switch (bit_depth) {
    case 0:
      return {"0.004", "color_in.grab", "color_out.grab"};
    case 1:
      return {"1.53e-5", "2.0*color_in.gbar", "min(0.5*color_out.argb,0.5)"};
    case 2:
      return {"1e-6", "color_in.gbar", "min(color_out.argb, 1.0)"};
    default:
      return {"0.004", "color_in.gbar", "color_out.argb"};
  }
}

}  // namespace

std::string make_shader_header(int bit_depth) {
  const Conversion conversion = conversion_for(bit_depth);
  std::string header;
  header.reserve(1024);
  header += "#version 120\n";
  header += "#extension GL_ARB_texture_rectangle : enable\n";
  header += "#extension GL_EXT_texture_array : enable\n";
  header += "#extension GL_EXT_gpu_shader4 : enable\n";
  header += "#define EPSILON ";
  header += conversion.epsilon;
  header += "\n#define INPUT_SWIZZLE_SCALE(color_in) ";
  header += conversion.input;
  header += "\n#define OUTPUT_SWIZZLE_SCALE(color_out) ";
  header += conversion.output;
  header += "\n";
  return header;
}

std::string prepend_shader_header(const std::string& text, int bit_depth) {
  return make_shader_header(bit_depth) + text;
}

}  // namespace tolvek
