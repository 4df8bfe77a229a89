/*
 * Evaluates the control net's surface on the GPU. The constructor keeps an evaluation program
 * sized for the ns × nt net, the subdivision count n and four basis tables. compute takes a pooled
 * target of (n + 1)² samples with three textures, puts the control points on unit 0 and the s, t,
 * ds and dt tables on units 1 to 4, and draws one unit square so the program writes a position and
 * two derivatives for every sample.
 */
#include "scene/compute_nurbs_mesh_gpu.h"

#include <GL/glew.h>
#include "scene/unit_square.h"

#include "engine/check_gl.h"
#include "engine/gl_engine.h"
#include "engine/guards.h"
#include "engine/render_target.h"
#include "engine/texture_object_interface.h"

namespace tolvek {

ComputeNURBSMeshGPU::ComputeNURBSMeshGPU(int subdivisions, int ns, int nt,
                                         std::shared_ptr<ITextureObject> s_basis,
                                         std::shared_ptr<ITextureObject> t_basis,
                                         std::shared_ptr<ITextureObject> ds_basis,
                                         std::shared_ptr<ITextureObject> dt_basis)
    : program_(ns, nt),
      subdivisions_(subdivisions),
      s_basis_(std::move(s_basis)),
      t_basis_(std::move(t_basis)),
      ds_basis_(std::move(ds_basis)),
      dt_basis_(std::move(dt_basis)) {}

std::shared_ptr<RenderTarget> ComputeNURBSMeshGPU::compute(GlEngine& engine,
                                                           ITextureObject& control_points) {
  // Samples per edge: n = 32 gives a 33 × 33 target.
  const int side = subdivisions_ + 1;
  std::shared_ptr<RenderTarget> target =
      engine.acquire_render_target(side, side, 3, 2, false, 0, 1);
  GlProgramGuard use_program(program_);
  program_.bind_texture(GL_TEXTURE_2D, "control_points", control_points.get_gl_name(), 0);
  program_.bind_texture(GL_TEXTURE_2D, "sweights", s_basis_->get_gl_name(), 1);
  program_.bind_texture(GL_TEXTURE_2D, "tweights", t_basis_->get_gl_name(), 2);
  program_.bind_texture(GL_TEXTURE_2D, "diff_sweights", ds_basis_->get_gl_name(), 3);
  program_.bind_texture(GL_TEXTURE_2D, "diff_tweights", dt_basis_->get_gl_name(), 4);
  // Passed as a float so the program can form the parameter k / n of sample k.
  if (program_.has_uniform("subdivisions"))
    program_.get_uniform("subdivisions")->set_float(static_cast<float>(subdivisions_));

  // With depth testing off, every sample of the square is written; it stays off after the call.
  glDisable(GL_DEPTH_TEST);
  TOLVEK_CHECK_GL();
  draw_unit_square();
  TOLVEK_CHECK_GL();
  return target;
}

}  // namespace tolvek
