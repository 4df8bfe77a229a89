/*
 * Draws a frame's render passes with a camera and an optional projector light. load_view sets the
 * fixed-function projection and an identity model-view and sends the view to the program. When
 * projector lights are set, it also loads the first light's cone into GL_TEXTURE. draw and
 * draw_textured then render each pass's root in order, and the textured one binds and releases
 * each pass's textures around it.
 */
#include "scene/scene_graph.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "engine/check_gl.h"
#include "engine/program.h"
#include "engine/program_uniforms.h"
#include "engine/texturing_program.h"
#include "scene/virtual_camera_parameters.h"

namespace tolvek {
namespace {

// A pass's samplers off their units again however its draw ends.
class PassSamplers {
 public:
  // Holds only a reference, so the TextureSet must outlive it. release runs in the destructor even
  // when the draw throws.
  explicit PassSamplers(const TextureSet& textures) : textures_(textures) {}
  ~PassSamplers() { textures_.release(); }
  PassSamplers(const PassSamplers&) = delete;
  PassSamplers& operator=(const PassSamplers&) = delete;

 private:
  const TextureSet& textures_;
};

}  // namespace

std::int64_t SceneGraph::count_triangles() const {
  std::int64_t total = 0;
  for (const RenderPass& pass : passes_) total += pass.root->count_triangles();
  return total;
}

void SceneGraph::collect_points(std::vector<Point3d>& points) const {
  for (const RenderPass& pass : passes_) pass.root->collect_points(points);
}

void SceneGraph::load_view(IProgram* program, IVirtualCameraParameters& camera) {
  load_camera(program, camera);
  if (projector_lights_)
    apply_projector(*projector_lights_, camera.get_width() / camera.get_height());
}

void SceneGraph::draw(IProgram& program, IVirtualCameraParameters& camera) {
  load_view(&program, camera);
  for (const RenderPass& pass : passes_) pass.root->render();
}

void SceneGraph::draw_textured(TexturingProgram& program, IVirtualCameraParameters& camera) {
  load_view(&program, camera);
  for (const RenderPass& pass : passes_) {
    // Made before apply, so the samplers are released even if apply or render throws.
    const PassSamplers samplers(pass.texture_set);
    pass.texture_set.apply(program);
    pass.root->render();
  }
}

void SceneGraph::load_camera(IProgram* program, IVirtualCameraParameters& camera) {
  const Matrix4d projection = camera.get_projection_matrix();
  glMatrixMode(GL_PROJECTION);
  check_gl("scene_graph", __LINE__);
  glLoadIdentity();
  check_gl("scene_graph", __LINE__);
  glMultMatrixd(projection.m);
  check_gl("scene_graph", __LINE__);
  glMatrixMode(GL_MODELVIEW);
  check_gl("scene_graph", __LINE__);
  glLoadIdentity();
  check_gl("scene_graph", __LINE__);
  // A null program gets only the GL matrices; the uniforms need a program.
  if (program == nullptr) return;
  // Optional: programs without this uniform are not asked to set it.
  if (program->has_uniform("FocusDistance")) {
    program->get_uniform("FocusDistance")->set_double(camera.get_focus_distance());
  }
  const Matrix4d view = camera.get_view_matrix();
  const Matrix4d inverse_view = camera.get_inverse_view_matrix();
  set_view_uniforms(*program, view.m, inverse_view.m);
}

void SceneGraph::apply_projector(const ILightCollection& lights, double aspect) {
  if (lights.count_lights() == 0) return;
  const ILight& light = lights.get_light(0);
  const Matrix4d light_view = light.get_view_matrix();
  glMatrixMode(GL_TEXTURE);
  check_gl("scene_graph", __LINE__);
  glLoadIdentity();
  check_gl("scene_graph", __LINE__);
  // Applied before the projection, the translate and scale map clip space −1..1 to 0..1 on all
  // three axes; x = −1 becomes −0.5, then 0.
  glTranslated(0.5, 0.5, 0.5);
  check_gl("scene_graph", __LINE__);
  glScaled(0.5, 0.5, 0.5);
  check_gl("scene_graph", __LINE__);
  // gluPerspective takes the outer cone angle plus 0.001 as its vertical field of view in degrees,
  // with near 1 and far 1000000.
  gluPerspective(light.get_outer_cone_angle() + 0.001, aspect, 1.0, 1000000.0);
  check_gl("scene_graph", __LINE__);
  glMultMatrixd(light_view.m);
  check_gl("scene_graph", __LINE__);
  // Leaves GL_MODELVIEW current, as load_camera does.
  glMatrixMode(GL_MODELVIEW);
  check_gl("scene_graph", __LINE__);
}

}  // namespace tolvek
