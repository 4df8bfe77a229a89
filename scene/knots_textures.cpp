/*
 * Turns an OndrafelMeshKnots' tables into textures. make_nurbs_evaluator builds a
 * ComputeNURBSMeshGPU from the sample count, the net size and the four uploaded basis tables.
 * upload_control_net uploads the control points on their own, apart from the evaluator. Both go
 * through upload_table, so every table gets the same unit, filter and wrap settings.
 */
#include "scene/knots_textures.h"

#include <GL/glew.h>

#include "engine/gl_engine.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "surface/ondrafel_mesh_knots.h"

namespace tolvek {
namespace {

constexpr int kNearest = 0;
constexpr int kClampToEdge = 1;
constexpr int kTwoDimensional = 0;

// Every table is uploaded on unit 0 with kNearest, so each texel's value is read unblended,
// kClampToEdge, so lookups past the edge repeat the border value, and kTwoDimensional as the last
// argument.
std::shared_ptr<ITextureObject> upload_table(
    GlEngine& engine, std::shared_ptr<HostBuffer2dArrayAccessor<float>> table) {
  return engine.upload_texture(std::move(table), GL_TEXTURE0, kNearest, kClampToEdge,
                               kTwoDimensional);
}

}  // namespace

std::shared_ptr<ComputeNURBSMeshGPU> make_nurbs_evaluator(GlEngine& engine,
                                                          OndrafelMeshKnots& knots) {
  return std::make_shared<ComputeNURBSMeshGPU>(knots.get_samples(), knots.get_ns(), knots.get_nt(),
                                               upload_table(engine, knots.get_s_basis_accessor()),
                                               upload_table(engine, knots.get_t_basis_accessor()),
                                               upload_table(engine, knots.get_ds_basis_accessor()),
                                               upload_table(engine, knots.get_dt_basis_accessor()));
}

std::shared_ptr<ITextureObject> upload_control_net(GlEngine& engine, OndrafelMeshKnots& knots) {
  return upload_table(engine, knots.get_control_points_accessor());
}

}  // namespace tolvek
