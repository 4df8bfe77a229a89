#include "scene/compute_triangle_mesh_gpu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/abort.h"
#include "engine/check_gl.h"
#include "engine/geometry_buffers.h"
#include "engine/gl_engine.h"
#include "engine/guards.h"
#include "engine/recursive_topology_feedback_triangles.h"
#include "engine/render_target.h"
#include "engine/single_pass_feedback_triangles.h"
#include "scene/primitives_generated_query.h"
#include "scene/tessellation_capacity.h"
#include "scene/tessellation_programs.h"
#include "scene/tessellation_uniforms.h"
#include "scene/vertex_stage_sampling_guard.h"
#include "surface/grid_triangle_indices.h"
#include "surface/jittered_parameter_grid.h"

namespace tolvek {
namespace {

constexpr int kParameterFloats = 2;
constexpr int kTaggedFloats = 3;

template <class T>
void fill_mapped(PBO& buffer, const std::vector<T>& values) {
  std::shared_ptr<I1dArrayAccessor> mapped = buffer.map(0);
  std::memcpy(std::get<unsigned char*>(mapped->get_data()), values.data(),
              values.size() * sizeof(T));
}

void use_linear_filtering(const RenderTarget& surface) {
  glActiveTexture(GL_TEXTURE0);
  TOLVEK_CHECK_GL();
  for (const auto& texture : surface.get_textures()) {
    glBindTexture(GL_TEXTURE_2D, texture->get_gl_name());
    TOLVEK_CHECK_GL();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    TOLVEK_CHECK_GL();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    TOLVEK_CHECK_GL();
  }
}

}  // namespace

ComputeTriangleMeshGPU::ComputeTriangleMeshGPU(GlEngine& engine,
                                               std::shared_ptr<TessellationPrograms> programs,
                                               int subdivisions)
    : programs_(std::move(programs)), subdivisions_(subdivisions) {
  const int side = subdivisions + 1;
  const auto vertex_count = static_cast<std::uint64_t>(side) * side;
  const auto index_count = static_cast<std::uint64_t>(subdivisions) * subdivisions * 6;
  std::vector<float> parameters(vertex_count * kParameterFloats);
  make_jittered_parameter_grid(side, side, parameters.data());
  std::vector<std::int32_t> indices(index_count);
  make_grid_triangle_indices(indices.data(), side, side);
  grid_vertices_ = acquire_vertex_buffer(engine, vertex_count, kParameterFloats * sizeof(float));
  fill_mapped(*grid_vertices_, parameters);
  grid_indices_ = acquire_index_buffer(engine, index_count);
  fill_mapped(*grid_indices_, indices);
}

ComputeTriangleMeshGPU::~ComputeTriangleMeshGPU() = default;

ComputeTriangleMeshGPU::PassOutput ComputeTriangleMeshGPU::run_pass(
    TessellationPass pass, PrimitivesGeneratedQuery& generated, GLuint& generated_count,
    const std::function<PassOutput()>& run) {
  if (observer_ != nullptr) observer_->pass_started(pass);
  generated.begin();
  PassOutput output;
  try {
    output = run();
  } catch (...) {
    generated.end();
    throw;
  }
  generated_count = generated.end();
  if (observer_ != nullptr)
    observer_->pass_finished(
        {pass, output.written, generated_count, output.buffer, output.byte_offset});
  return output;
}

std::shared_ptr<PBO> ComputeTriangleMeshGPU::compute(
    GlEngine& engine, IAbort& abort, const std::shared_ptr<RenderTarget>& height_map,
    const RenderTarget& surface, const DisplacementSettings& displacement, bool adaptive,
    int max_iterations, float tolerance, bool side_walls, int& triangle_count,
    int& completed_iterations) {
  const std::uint32_t capacity = triangle_capacity(subdivisions_, side_walls);
  use_linear_filtering(surface);
  completed_iterations = 1;

  GLuint height_map_name = 0;
  int height_map_width = 0;
  int height_map_height = 0;
  if (height_map) {
    height_map_name = height_map->get_textures().at(0)->get_gl_name();
    height_map_width = static_cast<int>(height_map->get_width());
    height_map_height = static_cast<int>(height_map->get_height());
  }
  const int set =
      height_map_name != 0 ? height_map->get_bit_depth() : TessellationPrograms::kNoHeightMapSet;
  GlProgramGuard restore_program(programs_->get(set, TessellationProgram::kSurface));
  VertexStageSamplingGuard height_map_sampling(height_map_name);
  auto bind = [&](TessellationProgram which) -> TexturingProgram& {
    TexturingProgram& program = programs_->get(set, which);
    program.bind();
    set_tessellation_uniforms(program, height_map_name, surface, displacement, 0.0f,
                              subdivisions_, height_map_width, height_map_height);
    return program;
  };
  auto bind_subdivision = [&] {
    TexturingProgram& program = bind(TessellationProgram::kSubdivision);
    if (program.has_uniform("distance_threshold"))
      program.get_uniform("distance_threshold")->set_float(tolerance);
  };

  PrimitivesGeneratedQuery generated;
  GLuint generated_count = 0;
  std::unique_ptr<RecursiveTopologyFeedbackTriangles> recursive;
  auto recursive_pass = [&](TessellationPass pass, const std::function<void()>& run) {
    return run_pass(pass, generated, generated_count, [&] {
      run();
      PassOutput output;
      output.buffer = recursive->get_result(output.written);
      return output;
    });
  };

  PassOutput front;
  if (adaptive) {
    recursive = std::make_unique<RecursiveTopologyFeedbackTriangles>(
        engine, kTopologyTriangleBytes *
                    adaptive_topology_triangles(subdivisions_, max_iterations, capacity));
    bind_subdivision();
    PassOutput last = recursive_pass(TessellationPass::kSubdivision, [&] {
      recursive->run_first_pass(*grid_vertices_, *grid_indices_);
    });
    if (max_iterations > 1) {
      int pass = 1;
      while (last.written < capacity / 4) {
        abort.poll();
        bind_subdivision();
        last = recursive_pass(TessellationPass::kRefinement,
                              [&] { recursive->run_next_pass(kParameterFloats); });
        ++pass;
        completed_iterations = pass;
        if (pass >= max_iterations) break;
      }
    }
    bind(TessellationProgram::kAlphaClip);
    front = recursive_pass(TessellationPass::kAlphaClip,
                           [&] { recursive->run_next_pass(kParameterFloats); });
  } else if (height_map_name != 0 && displacement.polygonal_alpha_clip) {
    recursive = std::make_unique<RecursiveTopologyFeedbackTriangles>(
        engine, kTopologyTriangleBytes * clipped_grid_triangles(subdivisions_, capacity));
    bind(TessellationProgram::kAlphaClip);
    front = recursive_pass(TessellationPass::kAlphaClip, [&] {
      recursive->run_first_pass(*grid_vertices_, *grid_indices_);
    });
  } else {
    if (!cached_copy_) {
      const auto grid_triangles =
          2 * static_cast<std::uint64_t>(subdivisions_) * subdivisions_;
      SinglePassFeedbackTriangles copy(engine, grid_triangles * kTopologyTriangleBytes);
      engine.get_copy_topology_program()->bind();
      const PassOutput output = run_pass(TessellationPass::kGridCopy, generated,
                                         generated_count, [&] {
        PassOutput result;
        result.buffer = copy.run_indexed(*grid_vertices_, *grid_indices_, result.written, 0);
        return result;
      });
      cached_copy_ = output.buffer;
      cached_copy_count_ = output.written;
    }
    front.buffer = cached_copy_;
    front.written = cached_copy_count_;
  }
  const GLuint front_count = front.written;

  auto surface_pass = [&](TessellationPass pass, SinglePassFeedbackTriangles& final_pass,
                          TessellationProgram which, PBO& source, GLuint count,
                          std::ptrdiff_t offset) {
    bind(which);
    return run_pass(pass, generated, generated_count, [&] {
      PassOutput output;
      output.byte_offset = offset;
      output.buffer =
          final_pass.run_arrays(source, count, output.written, kTaggedFloats, offset);
      return output;
    });
  };

  if (!side_walls) {
    SinglePassFeedbackTriangles final_pass(engine, final_buffer_bytes(front_count));
    const PassOutput mesh = surface_pass(TessellationPass::kFrontSurface, final_pass,
                                         TessellationProgram::kSurface, *front.buffer,
                                         front_count, 0);
    triangle_count = static_cast<int>(mesh.written);
    return mesh.buffer;
  }

  engine.get_reverse_vertex_order_program()->bind();
  PassOutput back;
  if (recursive) {
    back = recursive_pass(TessellationPass::kBackSide,
                          [&] { recursive->run_next_pass(kTaggedFloats); });
  } else {
    SinglePassFeedbackTriangles reverse(
        engine, kTopologyTriangleBytes * std::max<std::uint64_t>(capacity, front_count));
    back = run_pass(TessellationPass::kBackSide, generated, generated_count, [&] {
      PassOutput output;
      output.buffer =
          reverse.run_arrays(*front.buffer, front_count, output.written, kTaggedFloats, 0);
      return output;
    });
  }

  // How many wall strips the contour adds is known only once they are made:
  // a pass that generated more than its buffer held runs again into a buffer
  // of the generated size.
  engine.get_extrude_program()->bind();
  PassOutput walls;
  std::uint64_t wall_room = capacity;
  for (;;) {
    SinglePassFeedbackTriangles extrude(engine, kTopologyTriangleBytes * wall_room);
    walls = run_pass(TessellationPass::kSideWalls, generated, generated_count, [&] {
      PassOutput output;
      output.buffer =
          extrude.run_arrays(*front.buffer, front_count, output.written, kTaggedFloats, 0);
      return output;
    });
    if (generated_count <= walls.written) break;
    wall_room = generated_count;
  }

  const std::uint64_t total = 2 * std::uint64_t{front_count} + walls.written;
  SinglePassFeedbackTriangles final_pass(engine, final_buffer_bytes(total));
  const std::ptrdiff_t back_offset = static_cast<std::ptrdiff_t>(front_count * kMeshTriangleBytes);
  const PassOutput front_mesh =
      surface_pass(TessellationPass::kFrontSurface, final_pass, TessellationProgram::kSurface,
                   *front.buffer, front_count, 0);
  const PassOutput back_mesh =
      surface_pass(TessellationPass::kBackSurface, final_pass, TessellationProgram::kSurface,
                   *back.buffer, front_count, back_offset);
  const PassOutput wall_mesh =
      surface_pass(TessellationPass::kSideWallSurface, final_pass,
                   TessellationProgram::kSideWall, *walls.buffer, walls.written, 2 * back_offset);
  triangle_count = static_cast<int>(front_mesh.written + back_mesh.written + wall_mesh.written);
  return front_mesh.buffer;
}

}  // namespace tolvek
