#pragma once
// What the renderers receive for a frame: render passes drawn in order, each
// a root node with the textures it samples, and the lights whose first one
// may project a texture.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/light_collection_interface.h"
#include "scene/sg_node.h"
#include "scene/texture_set.h"

namespace tolvek {

class IProgram;
class IVirtualCameraParameters;
class TexturingProgram;

class RenderPass {
 public:
  RenderPass(const TextureSet& textures, std::shared_ptr<ISGNode> root)
      : texture_set(textures), root(std::move(root)) {}
  virtual ~RenderPass() = default;
  RenderPass(const RenderPass&) = default;
  RenderPass& operator=(const RenderPass&) = default;

  TextureSet texture_set;
  std::shared_ptr<ISGNode> root;
};

class SceneGraph {
 public:
  SceneGraph() = default;
  virtual ~SceneGraph() = default;
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;

  void add_pass(const RenderPass& pass) { passes_.push_back(pass); }
  void set_projector_lights(std::shared_ptr<ILightCollection> lights) {
    projector_lights_ = std::move(lights);
  }

  std::int64_t count_triangles() const;
  // Every pass's points, in order: the shadow maps frame them.
  void collect_points(std::vector<Point3d>& points) const;

  // For the shadow maps: the camera, the projector, then every root.
  void draw(IProgram& program, IVirtualCameraParameters& camera);
  // For the renderers: as draw, each pass binding its textures first and
  // releasing its samplers after.
  void draw_textured(TexturingProgram& program, IVirtualCameraParameters& camera);

  // GL_PROJECTION holds the camera's projection and GL_MODELVIEW the
  // identity, so that the nodes' model matrices alone reach the model-view;
  // the view goes to the program (when there is one) as "ViewTransform".
  static void load_camera(IProgram* program, IVirtualCameraParameters& camera);
  // The first light's cone as a projective texture matrix; an empty
  // collection leaves GL_TEXTURE as it was.
  static void apply_projector(const ILightCollection& lights, double aspect);

  const std::vector<RenderPass>& get_passes() const { return passes_; }

 private:
  void load_view(IProgram* program, IVirtualCameraParameters& camera);

  std::vector<RenderPass> passes_;
  std::shared_ptr<ILightCollection> projector_lights_;
};

}  // namespace tolvek
