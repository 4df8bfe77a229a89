#pragma once
// One stage of the chain that draws a frame. Every stage takes the whole
// frame's inputs; an outer stage hands them on to its children with some of
// them (the camera, the target) replaced.

#include <memory>
#include <vector>

#include "engine/deformation_collection.h"
#include "engine/render_target_interface.h"
#include "scene/frame_stage_observer.h"
#include "scene/light_collection_interface.h"
#include "scene/material_shading_settings.h"
#include "scene/scene_graph.h"
#include "scene/shadow_caster_collection.h"
#include "scene/virtual_camera_parameters.h"
#include "surface/displacement_settings.h"
#include "surface/size2d.h"

namespace tolvek {

class IAbort;

class IRenderer {
 public:
  virtual ~IRenderer() = default;
  // height_map is a GL texture name, 0 without a height map.
  virtual void render(SceneGraph& scene, IAbort& abort,
                      const std::shared_ptr<IVirtualCameraParameters>& camera,
                      ILightCollection& lights, ShadowCasterCollection& shadows, int height_map,
                      const MaterialShadingSettings& shading, IDeformationCollection& deformation,
                      const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
                      IRenderTarget& target) = 0;

  // For measurements: the stage tells `stages` (null for none) when its own
  // GPU work is done.
  virtual void set_stage_observer(IFrameStageObserver* stages) { stages_ = stages; }

 protected:
  void stage_done(const char* stage) const { mark_stage(stages_, stage); }

 private:
  IFrameStageObserver* stages_ = nullptr;
};

// Renders its children in the order they were added, each with the same
// arguments.
class CompositeRenderer : public IRenderer {
 public:
  void add_child(std::shared_ptr<IRenderer> child) { children_.push_back(std::move(child)); }

  void set_stage_observer(IFrameStageObserver* stages) override {
    IRenderer::set_stage_observer(stages);
    for (const std::shared_ptr<IRenderer>& child : children_) child->set_stage_observer(stages);
  }

  void render(SceneGraph& scene, IAbort& abort,
              const std::shared_ptr<IVirtualCameraParameters>& camera, ILightCollection& lights,
              ShadowCasterCollection& shadows, int height_map,
              const MaterialShadingSettings& shading, IDeformationCollection& deformation,
              const TSize2D<int>& height_map_size, const DisplacementSettings& displacement,
              IRenderTarget& target) override {
    for (const std::shared_ptr<IRenderer>& child : children_)
      child->render(scene, abort, camera, lights, shadows, height_map, shading, deformation,
                    height_map_size, displacement, target);
  }

 private:
  std::vector<std::shared_ptr<IRenderer>> children_;
};

}  // namespace tolvek
