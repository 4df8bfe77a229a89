#pragma once
#include <string>

namespace fxhost::cli {

// Renderer and version of the OpenGL the machine gives an off-screen
// context, the same platform the deliverables render on; empty texts when
// no context can be made.
struct GlInfo {
  std::string renderer;
  std::string version;
};
GlInfo query_gl_info();

}  // namespace fxhost::cli
