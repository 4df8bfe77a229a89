#pragma once
// Order-independent transparency by dual depth peeling: every pass peels the
// nearest and the farthest layer left at each pixel with MAX blending,
// gathering front layers front to back and back layers back to front, and
// the two are finally composed into the target. A fixed number of passes,
// or (adaptive) passes until one blends nothing.
//
//   init:   depth range of the surface and the box into depth[0]
//   pass i: cur = i mod 2; peel into depth/front/back-temp[cur] reading
//           depth/front[prev]; back-temp[cur] blended under the back blender
//   final:  front[cur] over the back blender into the target, in the host's
//           channel order, premultiplied
//   reads:  the layer as the lighting pass does, on units 0 and 9
//   leaves: on every path, also when a pass fails: blend off with the
//           FUNC_ADD equation; depth test off; no occlusion query active; no
//           program current; the height-map, shadow-map and blender units
//           (3 to 7, the rectangles of 0 and 1) empty, no sampler object on
//           unit 9 and unit 0 active; and once it composed, the target bound

#include <GL/glew.h>

#include <memory>

#include "scene/dual_peeling_programs.h"
#include "scene/renderer.h"

namespace tolvek {

class DualPeelingRenderBuffers;
class GlEngine;

class DualPeelingOITRenderer {
 public:
  static constexpr int kAdaptive = -1;
  // Passes are counted from 1 and stop before this one.
  static constexpr int kPassLimit = 50;

  DualPeelingOITRenderer(int bit_depth, bool displacement, bool projective, int shader_type);
  virtual ~DualPeelingOITRenderer();
  DualPeelingOITRenderer(const DualPeelingOITRenderer&) = delete;
  DualPeelingOITRenderer& operator=(const DualPeelingOITRenderer&) = delete;

  // Returns the number of peel passes run.
  int render(SceneGraph& scene, IAbort& abort,
             const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
             ShadowCasterCollection& shadows, int height_map,
             const MaterialShadingSettings& shading, IDeformationCollection& deformation,
             const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
             DualPeelingRenderBuffers& buffers, IRenderTarget& target, int layers);

 private:
  void initialise_depth(SceneGraph& scene, IVirtualCameraParameters& camera, int height_map,
                        IDeformationCollection& deformation,
                        const DisplacementSettings& displacement);

  std::shared_ptr<DualPeelingInitProgram> init_program_;
  std::shared_ptr<DualPeelingInitProgram> box_init_program_;
  std::shared_ptr<DualPeelingPeelProgram> peel_program_;
  std::shared_ptr<DualPeelingPeelProgram> box_peel_program_;
  DualPeelingBlendProgram blend_program_;
  DualPeelingFinalProgram final_program_;
  GLuint query_ = 0;
  GLuint quad_list_ = 0;
  bool cull_back_faces_;
};

// The base renderer of a transparent chain.
class DualPeelingOITRendererAdaptor : public IRenderer {
 public:
  DualPeelingOITRendererAdaptor(int bit_depth, bool displacement, bool projective, int shader_type,
                                int peel_layers, GlEngine* engine);

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override;

  // Of the last render.
  int get_passes_run() const { return passes_run_; }

 private:
  GlEngine* engine_;
  int peel_layers_;
  std::unique_ptr<DualPeelingOITRenderer> renderer_;
  int bit_depth_;
  int passes_run_ = 0;
};

// Sets the deformation and displacement uniforms the depth initialisation
// needs, each only when the program has it.
void set_peel_init_uniforms(TexturingProgram& program, const DisplacementSettings& displacement,
                            IDeformationCollection& deformation);

GLuint make_fullscreen_quad_list();

}  // namespace tolvek
