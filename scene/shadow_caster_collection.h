#pragma once
// One frame's shadow state: the sources' to-light matrices, the maps drawn
// into the engine's shadow-map array, and how the lit programs get both.
//
// Shadow-map pass (run by the constructor when there is a source):
//   stages:  for each source in order: attach array layer i, clear its
//            depth, draw the scene from the source's camera with the
//            depth-only program (deformed as the lit draw is)
//   reads:   the scene's vertex buffers; no texture
//   writes:  the depth of layers 0 .. count-1 of the shadow-map array
//            (layers from count on keep older maps nobody reads)
//   leaves:  on every path, also when a draw fails: framebuffer 0 bound;
//            GL_TEXTURE_2D on; polygon-offset fill off (factor and units
//            stay set); viewport, attribute stack and both matrices as they
//            were; depth test on, blend and face culling off and two-sided
//            vertex processing on; the depth program current once bound
//
// apply(program) leaves the array bound to unit 5 with depth comparison
// (GL_LEQUAL), and unit 0 active.

#include <memory>
#include <vector>

#include "engine/deformation_collection.h"
#include "engine/shadow_map_array.h"
#include "scene/shadow_sources.h"
#include "surface/matrix4d.h"

namespace tolvek {

class IProgram;
class SceneGraph;
class TexturingProgram;

void render_shadow_maps(SceneGraph& scene, IProgram& depth_program,
                        const IShadowCasterParamsCollection& sources,
                        const IDeformationCollection& deformation, ShadowMapArray& maps);

class ShadowCasterCollection {
 public:
  ShadowCasterCollection(SceneGraph& scene, IProgram& depth_program,
                         const IShadowCasterParamsCollection& sources,
                         const IDeformationCollection& deformation,
                         std::shared_ptr<ShadowMapArray> maps);
  ShadowCasterCollection(const ShadowCasterCollection&) = delete;
  ShadowCasterCollection& operator=(const ShadowCasterCollection&) = delete;

  // The shadow uniforms of a lit program, each only when it has it.
  void apply(TexturingProgram& program) const;

  int count_sources() const { return count_; }
  // World point to the source's clip space: view × projection.
  const std::vector<Matrix4d>& get_to_light_matrices() const { return to_light_; }

 private:
  int count_;
  std::vector<Matrix4d> to_light_;
  std::shared_ptr<ShadowMapArray> maps_;
  std::vector<int> light_indices_;
  // The lights' shadow diffusion / 1000; the lookup does not use it yet.
  std::vector<float> light_sizes_;
};

}  // namespace tolvek
