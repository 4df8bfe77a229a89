#pragma once
// The scene drawn as its scaled eye depth: the base of the Depth render
// mode's chain.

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
