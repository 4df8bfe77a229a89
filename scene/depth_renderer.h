#pragma once
// The scene drawn as its scaled eye depth: the base of the Depth render
// mode's chain.
//
//   stages:  bind the target; face culling (back faces culled, or both
//            sides with two-sided vertex processing); depth test on, blend
//            off, colour cleared to transparent black and depth cleared;
//            draw each pass of the graph with the depth-only program
//   reads:   units 3 and 4 the height map ("height_map", "vheight_map")
//   writes:  the target's colour (the scaled eye depth) and its depth
//   leaves:  the target bound; depth test on; blend off; culling as chosen;
//            and on every path, also when the draw fails: no program
//            current, units 3 and 4 empty, unit 0 active

#include <memory>

#include "engine/depth_only_program.h"
#include "scene/renderer.h"

namespace tolvek {

class DepthRenderer : public IRenderer {
 public:
  DepthRenderer(int bit_depth, bool cull_back_faces);

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;

 private:
  std::shared_ptr<DepthOnlyProgram> program_;
  bool cull_back_faces_;
};

}  // namespace tolvek
