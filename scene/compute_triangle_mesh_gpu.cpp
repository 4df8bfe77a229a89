/*
 * Implements the GPU tessellator. The constructor writes the jittered (n + 1)² parameter grid and
 * its triangle indices into buffers once. compute builds the front topology in one of three ways
 * (adaptive refinement then alpha clipping, alpha clipping of the plain grid, or a cached copy of
 * the grid) and then either evaluates that front into mesh vertices or adds a reversed back side
 * and side walls and evaluates all three into one buffer at consecutive offsets. Every pass goes
 * through one TessellationRun per call, which binds the programs and is given the observer. The
 * mesh triangle limit is checked before each final buffer is requested.
 */
#include "scene/compute_triangle_mesh_gpu.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/abort.h"
#include "engine/check_gl.h"
#include "engine/geometry_buffers.h"
#include "engine/gl_engine.h"
#include "engine/recursive_topology_feedback_triangles.h"
#include "engine/render_target.h"
#include "engine/single_pass_feedback_triangles.h"
#include "scene/tessellation_capacity.h"
#include "scene/tessellation_programs.h"
#include "surface/grid_triangle_indices.h"
#include "surface/jittered_parameter_grid.h"

namespace tolvek {
namespace {

// A grid vertex holds only its (s, t) parameters.
constexpr int kParameterFloats = 2;
// A tagged topology vertex is (s, t, code).
constexpr int kTaggedFloats = 3;

template <class T>
void fill_mapped(PBO& buffer, const std::vector<T>& values) {
  // The buffer must already hold values.size() × sizeof(T) bytes; the constructor sizes it from
  // the same counts as the vector.
  std::shared_ptr<I1dArrayAccessor> mapped = buffer.map(0);
  std::memcpy(std::get<unsigned char*>(mapped->get_data()), values.data(),
              values.size() * sizeof(T));
}

// Later passes look up the surface textures at jittered or refined parameters between samples;
// linear filtering interpolates those lookups instead of snapping them to the nearest sample. Unit
// 0 is left with the last texture bound.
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

using Output = TessellationRun::Output;

// A pass of the recursive runner; its newest buffer is the output.
Output recursive_pass(TessellationRun& run, RecursiveTopologyFeedbackTriangles& recursive,
                      TessellationPass pass, const std::function<void()>& capture) {
  // Once `capture` has issued the pass, get_result returns the runner's newest buffer and writes
  // its triangle count.
  return run.run(pass, [&] {
    capture();
    Output output;
    output.buffer = recursive.get_result(output.written);
    return output;
  });
}

// The tagged triangles of `source` through the bound program, appended at
// the byte offset.
Output capture_arrays(TessellationRun& run, SinglePassFeedbackTriangles& target,
                      TessellationPass pass, const Output& source, std::ptrdiff_t byte_offset = 0) {
  // Reads source.written triangles of three-float vertices from the source buffer and records the
  // byte offset in the output beside the buffer it wrote.
  return run.run(pass, [&] {
    Output output;
    output.byte_offset = byte_offset;
    output.buffer = target.run_arrays(*source.buffer, source.written, output.written, kTaggedFloats,
                                      byte_offset);
    return output;
  });
}

// A mesh pass: the surface program of the run's set over tagged triangles.
Output surface_pass(TessellationRun& run, SinglePassFeedbackTriangles& mesh, TessellationPass pass,
                    TessellationProgram program, const Output& source, std::ptrdiff_t byte_offset) {
  // The program must be bound first, because capture_arrays runs whatever program is current.
  run.bind(program);
  return capture_arrays(run, mesh, pass, source, byte_offset);
}

}  // namespace

ComputeTriangleMeshGPU::ComputeTriangleMeshGPU(GlEngine& engine,
                                               std::shared_ptr<TessellationPrograms> programs,
                                               int subdivisions)
    : programs_(std::move(programs)),
      subdivisions_(subdivisions),
      mesh_triangle_limit_(kMaxMeshTriangles) {
  // n = 4 gives side 5, 25 vertices and 96 indices (two triangles of three indices per cell); the
  // counts are 64-bit so large n cannot overflow int.
  const int side = subdivisions + 1;
  const auto vertex_count = static_cast<std::uint64_t>(side) * side;
  const auto index_count = static_cast<std::uint64_t>(subdivisions) * subdivisions * 6;
  std::vector<float> parameters(vertex_count * kParameterFloats);
  make_jittered_parameter_grid(side, side, parameters.data());
  std::vector<std::int32_t> indices(index_count);
  make_grid_triangle_indices(indices.data(), side, side);
  // Each grid vertex takes two floats, 8 bytes.
  grid_vertices_ = acquire_vertex_buffer(engine, vertex_count, kParameterFloats * sizeof(float));
  fill_mapped(*grid_vertices_, parameters);
  grid_indices_ = acquire_index_buffer(engine, index_count);
  fill_mapped(*grid_indices_, indices);
}

ComputeTriangleMeshGPU::~ComputeTriangleMeshGPU() = default;

std::shared_ptr<PBO> ComputeTriangleMeshGPU::compute(
    GlEngine& engine, IAbort& abort, const std::shared_ptr<RenderTarget>& height_map,
    const RenderTarget& surface, const DisplacementSettings& displacement, bool adaptive,
    int max_iterations, float tolerance, bool side_walls, int& triangle_count,
    int& completed_iterations) {
  // Side walls change the capacity budget for the topology buffers.
  const std::uint32_t capacity = triangle_capacity(subdivisions_, side_walls);
  use_linear_filtering(surface);
  // The non-adaptive paths count as one pass; refine_and_clip overwrites this count as it refines.
  completed_iterations = 1;
  TessellationRun run(engine, *programs_, height_map, surface, displacement, subdivisions_,
                      tolerance, observer_);
  // Stays null except on the two clipping paths; extruded_mesh then reverses the front with a
  // single-pass runner instead.
  Recursive recursive;
  Output front;
  if (adaptive) {
    front = refine_and_clip(run, abort, recursive, max_iterations, capacity, completed_iterations);
  } else if (run.has_height_map() && displacement.polygonal_alpha_clip) {
    front = clip_grid(run, recursive, capacity);
  } else {
    front = copy_grid(run);
  }
  // Without side walls only the front is evaluated.
  if (!side_walls) return surface_mesh(run, front, triangle_count);
  return extruded_mesh(run, recursive.get(), front, capacity, triangle_count);
}

ComputeTriangleMeshGPU::Output ComputeTriangleMeshGPU::refine_and_clip(
    TessellationRun& run, IAbort& abort, Recursive& recursive, int max_iterations,
    std::uint32_t capacity, int& completed_iterations) {
  // Sized for the most triangles the refinement can reach under this capacity.
  recursive = std::make_unique<RecursiveTopologyFeedbackTriangles>(
      run.engine(), kTopologyTriangleBytes *
                        adaptive_topology_triangles(subdivisions_, max_iterations, capacity));
  run.bind(TessellationProgram::kSubdivision);
  // The first pass subdivides the indexed grid itself; each later pass reads the previous pass's
  // newest buffer of two-float vertices.
  Output last = recursive_pass(run, *recursive, TessellationPass::kSubdivision,
                               [&] { recursive->run_first_pass(*grid_vertices_, *grid_indices_); });
  // Example: with max_iterations 3 the first pass counts as 1, the loop runs passes 2 and 3 and
  // breaks, leaving completed_iterations at 3, unless an earlier output reaches capacity / 4
  // first.
  if (max_iterations > 1) {
    int pass = 1;
    // A pass at most quadruples its input: a quarter of the capacity is the
    // most that can still be refined.
    while (last.written < capacity / 4) {
      abort.poll();
      run.bind(TessellationProgram::kSubdivision);
      last = recursive_pass(run, *recursive, TessellationPass::kRefinement,
                            [&] { recursive->run_next_pass(kParameterFloats); });
      ++pass;
      completed_iterations = pass;
      if (pass >= max_iterations) break;
    }
  }
  // Alpha clipping always runs after refinement, whether or not refinement passes were added.
  run.bind(TessellationProgram::kAlphaClip);
  return recursive_pass(run, *recursive, TessellationPass::kAlphaClip,
                        [&] { recursive->run_next_pass(kParameterFloats); });
}

ComputeTriangleMeshGPU::Output ComputeTriangleMeshGPU::clip_grid(TessellationRun& run,
                                                                 Recursive& recursive,
                                                                 std::uint32_t capacity) {
  recursive = std::make_unique<RecursiveTopologyFeedbackTriangles>(
      run.engine(), kTopologyTriangleBytes * clipped_grid_triangles(subdivisions_, capacity));
  run.bind(TessellationProgram::kAlphaClip);
  return recursive_pass(run, *recursive, TessellationPass::kAlphaClip,
                        [&] { recursive->run_first_pass(*grid_vertices_, *grid_indices_); });
}

ComputeTriangleMeshGPU::Output ComputeTriangleMeshGPU::copy_grid(TessellationRun& run) {
  // The grid buffers never change after construction, so the copy is captured on the first call
  // and reused by every later one.
  if (!cached_copy_) {
    // 2n² triangles, two per grid cell.
    const auto grid_triangles = 2 * static_cast<std::uint64_t>(subdivisions_) * subdivisions_;
    SinglePassFeedbackTriangles copy(run.engine(), grid_triangles * kTopologyTriangleBytes);
    run.engine().get_copy_topology_program()->bind();
    const Output output = run.run(TessellationPass::kGridCopy, [&] {
      Output result;
      result.buffer = copy.run_indexed(*grid_vertices_, *grid_indices_, result.written, 0);
      return result;
    });
    cached_copy_ = output.buffer;
    cached_copy_count_ = output.written;
  }
  Output front;
  front.buffer = cached_copy_;
  front.written = cached_copy_count_;
  return front;
}

// Throws before the caller requests a buffer for that many triangles.
void ComputeTriangleMeshGPU::require_mesh_room(std::uint64_t triangles) const {
  if (triangles > mesh_triangle_limit_)
    throw std::runtime_error(mesh_too_large_message(triangles, mesh_triangle_limit_));
}

std::shared_ptr<PBO> ComputeTriangleMeshGPU::surface_mesh(TessellationRun& run, const Output& front,
                                                          int& triangle_count) {
  // The front's count is the whole mesh here.
  require_mesh_room(front.written);
  SinglePassFeedbackTriangles mesh(run.engine(), final_buffer_bytes(front.written));
  const Output output = surface_pass(run, mesh, TessellationPass::kFrontSurface,
                                     TessellationProgram::kSurface, front, 0);
  triangle_count = static_cast<int>(output.written);
  return output.buffer;
}

std::shared_ptr<PBO> ComputeTriangleMeshGPU::extruded_mesh(
    TessellationRun& run, RecursiveTopologyFeedbackTriangles* recursive, const Output& front,
    std::uint32_t capacity, int& triangle_count) {
  // Bound once for the back side, whichever runner captures it.
  run.engine().get_reverse_vertex_order_program()->bind();
  Output back;
  // The recursive runner reverses its newest buffer (the clipped front, three floats per vertex);
  // otherwise a single-pass buffer of max(capacity, front.written) triangles reverses the front.
  if (recursive != nullptr) {
    back = recursive_pass(run, *recursive, TessellationPass::kBackSide,
                          [&] { recursive->run_next_pass(kTaggedFloats); });
  } else {
    SinglePassFeedbackTriangles reverse(
        run.engine(), kTopologyTriangleBytes * std::max<std::uint64_t>(capacity, front.written));
    back = capture_arrays(run, reverse, TessellationPass::kBackSide, front);
  }

  // How many wall strips the contour adds is known only once they are made:
  // a pass that generated more than its buffer held runs again into a buffer
  // of the generated size.
  run.engine().get_extrude_program()->bind();
  Output walls;
  std::uint64_t wall_room = capacity;
  // Example: with room for 1000 wall triangles and 1500 generated, only 1000 are captured, the
  // room grows to 1500 and the second capture keeps all 1500 and breaks.
  for (;;) {
    SinglePassFeedbackTriangles extrude(run.engine(), kTopologyTriangleBytes * wall_room);
    walls = capture_arrays(run, extrude, TessellationPass::kSideWalls, front);
    // Known now: whether the walls still fit the mesh beside both sides.
    require_mesh_room(2 * std::uint64_t{front.written} + run.last_generated());
    if (run.last_generated() <= walls.written) break;
    wall_room = run.last_generated();
  }

  // The back has as many triangles as the front, so the mesh holds twice the front plus the walls.
  const std::uint64_t total = 2 * std::uint64_t{front.written} + walls.written;
  SinglePassFeedbackTriangles mesh(run.engine(), final_buffer_bytes(total));
  // The back starts right after the front's mesh triangles and the walls after both sides, at
  // twice this offset; this relies on the back matching the front's count.
  const auto back_offset = static_cast<std::ptrdiff_t>(front.written * kMeshTriangleBytes);
  const Output front_mesh = surface_pass(run, mesh, TessellationPass::kFrontSurface,
                                         TessellationProgram::kSurface, front, 0);
  const Output back_mesh = surface_pass(run, mesh, TessellationPass::kBackSurface,
                                        TessellationProgram::kSurface, back, back_offset);
  const Output wall_mesh = surface_pass(run, mesh, TessellationPass::kSideWallSurface,
                                        TessellationProgram::kSideWall, walls, 2 * back_offset);
  triangle_count = static_cast<int>(front_mesh.written + back_mesh.written + wall_mesh.written);
  // All three passes capture into `mesh`, so the buffer returned for the front holds the whole
  // extruded mesh.
  return front_mesh.buffer;
}

}  // namespace tolvek
