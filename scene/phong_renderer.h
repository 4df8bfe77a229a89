#pragma once
// The lit draw of the scene, with the deformation box on top: the base of
// every chain that is neither depth nor transparency.

#include <memory>

#include "engine/vertex_color_flat_shading_program.h"
#include "scene/phong_shader.h"
#include "scene/renderer.h"

namespace tolvek {

class PhongRenderer : public IRenderer {
 public:
  // Shader type 3 culls back faces; the others light both sides.
  PhongRenderer(int bit_depth, bool displacement, bool projective, int shader_type);

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;

 private:
  std::shared_ptr<PhongShader> program_;
  std::shared_ptr<VertexColorFlatShadingProgram> flat_program_;
  bool cull_back_faces_;
};

}  // namespace tolvek
