/*
 * Compiles the four tessellation program sets. Each set holds subdivision, alpha-clip, surface and
 * side-wall programs, all of which capture their output through transform feedback.
 */
#include "scene/tessellation_programs.h"

#include <GL/glew.h>

#include "core/abort.h"
#include "engine/win/transform_feedback.h"
#include "scene/tessellation_shaders.h"

namespace tolvek {
namespace {

constexpr int kSubdivisionMaxVertices = 8;
constexpr int kAlphaClipMaxVertices = 4;
constexpr int kTopologyFeedback = 0;
constexpr int kMeshVertexFeedback = 1;

}  // namespace

TessellationPrograms::TessellationPrograms(IAbort& abort) {
  for (int set = 0; set < kSetCount; ++set) {
    const bool height_map = set != kNoHeightMapSet;
    // The set without a height map still builds with bit-depth index 2, passing height_map as
    // false.
    sets_[set] = make_set(height_map ? set : 2, height_map);
    // Passes the number of sets built so far and the total after each set.
    abort.query_flag(set + 1, kSetCount);
  }
}

TessellationPrograms::ProgramSet TessellationPrograms::make_set(int bit_depth, bool height_map) {
  const std::string fragment = make_white_fragment_source();
  const std::string subdivision_vertex = make_subdivision_vertex_source(bit_depth, height_map);
  ProgramSet set;
  // Slots follow the TessellationProgram values, since get indexes by them. The two topology
  // programs run a geometry shader on triangles and emit strips of at most 8 or 4 vertices,
  // captured in the topology layout. The surface programs have no geometry stage and capture mesh
  // vertices.
  set[0] = std::make_unique<TexturingProgram>(
      subdivision_vertex, make_subdivision_geometry_source(bit_depth, height_map), fragment,
      GL_TRIANGLES, GL_TRIANGLE_STRIP, kSubdivisionMaxVertices,
      make_transform_feedback(kTopologyFeedback));
  set[1] = std::make_unique<TexturingProgram>(
      subdivision_vertex, make_alpha_clip_geometry_source(), fragment, GL_TRIANGLES,
      GL_TRIANGLE_STRIP, kAlphaClipMaxVertices, make_transform_feedback(kTopologyFeedback));
  set[2] =
      std::make_unique<TexturingProgram>(make_surface_vertex_source(bit_depth, height_map, false),
                                         fragment, make_transform_feedback(kMeshVertexFeedback));
  set[3] =
      std::make_unique<TexturingProgram>(make_surface_vertex_source(bit_depth, height_map, true),
                                         fragment, make_transform_feedback(kMeshVertexFeedback));
  return set;
}

}  // namespace tolvek
